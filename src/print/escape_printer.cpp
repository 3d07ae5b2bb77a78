/*
 * Turns internal print text into printer bytes and delivers them to an open output file or to the
 * printer port. The renderer's write splits the text into attributes, bar codes, picture commands,
 * Unicode tokens and plain characters, and their bytes gather in out_ until flush hands them to
 * the sink. The character set, the spacing and the waiting line are state carried from one call to
 * the next, so the order of calls decides the output. EscapePrinter supplies the sink and holds
 * the process-wide port lock for a whole port job. Soft fonts are sent through the same port under
 * the same lock.
 */
#include "print/escape_printer.h"

#include <fmt/core.h>

#include <mutex>

#include "interp/output_options.h"
#include "print/page_printer.h"
#include "print/picture_records.h"
#include "print/printer_port.h"
#include "print/process_state.h"
#include "print/text_print_file.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/input.h"

namespace tuvak::inline print {
namespace {

constexpr int kHighestAttributeFont = 'Y';
constexpr char kEscapeLead = '\x02';
constexpr char kEscapeBrace = '{';
constexpr int kFirstPrintable = 32;
constexpr int kShiftOut = 14;
constexpr int kShiftIn = 15;
constexpr int kNormalSetEntry = 6;
constexpr int kDownloadedSetEntry = 5;
constexpr int kFirstAlternativeKind = 10;
constexpr int kLastAlternativeKind = 13;
constexpr int kDirectAttributes = 3;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstGraphicsText = 10;  ///< the codes below set the density and effects of drawn text  ///<
                                                  ///< the top part of an attribute whose strings are entries 7 to 13

[[nodiscard]] bool isPrintable(int c) { return c >= kFirstPrintable || c == kShiftOut || c == kShiftIn; }

}  // namespace

// The driver is kept by reference and must outlive the renderer. For a laser printer the download
// records are joined into one private area, because the page start and the pitch codes patch
// single bytes at fixed offsets in it.
EscapeRenderer::EscapeRenderer(const PrinterDriver& driver, Sink send) : driver_(driver), send_(std::move(send)) {
    if (driver_.mode == PrintMode::Laser) {
        for (const std::string& record : driver_.downloadRecords) laserArea_ += record;
    }
}

bool EscapeRenderer::flush() {
    if (out_.empty()) return true;
    // The buffer is emptied before sending, so bytes that the sink refuses are not sent again by
    // the next flush.
    const std::string bytes = std::exchange(out_, {});
    return send_(bytes);
}

bool EscapeRenderer::beginJob() {
    characterSet_ = Normal;
    if (driver_.mode != PrintMode::None && settings().print.resetAtStart) putEntry(kNormalSetEntry);
    return flush();
}

bool EscapeRenderer::beginPage() {
    // A line still waiting from the page before must go out before resetRaster clears it. The zero
    // stands for no line end, so an empty line causes no paper advance.
    if (driver_.graphics) flushGraphicsLine('\0');
    current_ = kCurrentAtPageStart;
    characterSet_ = Normal;
    resetRaster();
    if (driver_.mode == PrintMode::None || driver_.mode == PrintMode::Laser) return flush();
    putEntry(3);
    putEntry(4);
    if (driver_.mode == PrintMode::Escape && (driver_.downloadedCharacters > 0 || driver_.graphics)) {
        std::string slots;
        for (const std::string& record : driver_.downloadRecords) {
            std::string slot = driver_.downloadHeader + record;
            // Each slot is filled with zeros to the driver's slot length but never cut: header and
            // record of 16 bytes in a slot of 20 get 4 zeros, while 24 bytes stay 24.
            slot.resize(std::max<std::size_t>(static_cast<std::size_t>(driver_.slotLength), slot.size()), '\0');
            slots += slot;
        }
        put(slots);
    }
    putEntry(kDownloadedSetEntry);
    return flush();
}

void EscapeRenderer::leaveAlternativeSet() {
    // Sets 20, 22, 24 and 26 close with entries 8, 10, 12 and 14.
    constexpr int kClosingOffset = 12;
    if (characterSet_ >= FirstAlternative) putEntry(characterSet_ - kClosingOffset);
}

void EscapeRenderer::character(unsigned char c) {
    ++column_;
    // The code table is indexed in the first code page; without national characters a letter loses its accent.
    constexpr unsigned char kFirstNational = 128;
    if (c >= kFirstNational) {
        // The accent is removed first; a letter that thereby falls below 128 needs no conversion,
        // which is why the range is tested again.
        if (!settings().print.czechLetters) c = static_cast<unsigned char>(withoutAccent(static_cast<char>(c)));
        if (c >= kFirstNational && internalCodePage() != CodePage::Koi8Cs) {
            c = static_cast<unsigned char>(
                convertCharCodePage(static_cast<char>(c), internalCodePage(), CodePage::Koi8Cs));
        }
    }
    // Codes 10 to 13 end the line in every mode, so this test stands before the branches that
    // would queue, draw or translate them.
    if (c >= kLineFeed && c <= kCarriageReturn) {
        lineEnd(c);
    } else if (driver_.graphics) {
        // The line's characters wait for its end, behind the dots drawn on it.
        if (c < kFirstGraphicsText) {
            graphicsControl(c);
        } else {
            run_ += static_cast<char>(c);
            runCollected_ = true;
        }
    } else if (driver_.mode == PrintMode::Laser) {
        laserCharacter(c);
    } else if (driver_.mode == PrintMode::Graphic && c < kFirstGraphicsText) {
        graphicsControl(c);
    } else if (driver_.mode == PrintMode::Graphic && isPrintable(c)) {
        drawShape(c);
    } else {
        textCharacter(c);
    }
}

/// Through the code table: the output code in the character set that its kind asks for.
void EscapeRenderer::textCharacter(unsigned char c) {
    // Control codes other than 14 and 15 bypass the code table and cause no change of character
    // set.
    if (!isPrintable(c)) {
        putByte(c);
        return;
    }
    const char code = static_cast<char>(driver_.outputCode[c]);
    if (driver_.mode == PrintMode::None) {
        put(std::string_view(&code, 1));
        return;
    }
    const int kind = driver_.kind[c];
    const bool hasShapes = driver_.mode == PrintMode::Escape || driver_.mode == PrintMode::Graphic;
    // Stays -1 when the character has no text code to send, as for kind 3, whose shape has joined
    // the columns of the line instead.
    int wanted = -1;
    if (kind == 0) {
        wanted = Normal;
    } else if (kind == 1 || kind == 2) {
        // The shape is loaded before its code is sent further down, since the printer can print
        // the code only once it holds the shape.
        if (kind == 2 && driver_.mode == PrintMode::Escape) downloadCharacter(c);
        wanted = Downloaded;
    } else if (kind == 3 && hasShapes) {
        drawShape(c);
    } else if (kind >= kFirstAlternativeKind && kind <= kLastAlternativeKind) {
        wanted = 2 * kind;
    }
    if (wanted < 0) return;  // drawn only as graphics, or not at all
    // The switching strings go out only when the set changes, so a run of characters of one kind
    // shares a single switch. Kind 11, for example, wants set 22, opens it with entry 9 and later
    // closes it with entry 10.
    if (characterSet_ != wanted) {
        leaveAlternativeSet();
        if (wanted == Normal) {
            putEntry(kNormalSetEntry);
        } else if (wanted == Downloaded) {
            putEntry(kDownloadedSetEntry);
        } else {
            // Kinds 10 to 13 open with entries 7, 9, 11 and 13.
            constexpr int kOpeningOffset = 13;
            putEntry(2 * kind - kOpeningOffset);
        }
        characterSet_ = wanted;
    }
    put(std::string_view(&code, 1));
}

/// What the line holds as graphics goes out first; after a line feed the normal line spacing comes back.
void EscapeRenderer::lineEnd(unsigned char c) {
    // The waiting graphics must precede the line end byte, or their dots would land on the next
    // line.
    if (driver_.graphics) {
        flushGraphicsLine(c);
    } else {
        flushColumns();
    }
    blankDots_ = 0;
    column_ = 0;
    putByte(c);
    // Dots below the line have already moved the paper 8 units, and the rest, 4 when spaced or 1
    // when tight, is set as the line spacing. The line feed just sent used up that rest, so the
    // normal spacing can return now; a carriage return moves no paper and leaves it pending.
    if (c == kLineFeed && pendingSpacing_) {
        put(driver_.attributeString(1, 3 - static_cast<int>(spacing_)));
        pendingSpacing_ = false;
    }
}

void EscapeRenderer::attribute(unsigned char colour) {
    // The code holds three parts: 83 is 1 * 64 + 2 * 8 + 3, which gives top 1, style 2 and low 3.
    const int code = attrToLangCode(colour);
    const int low = code % 8;
    const int style = code / 8 % 8;
    const int top = code / 64;
    // The order of these tests settles overlaps: top 3 turns spacing on, but style 3 still turns
    // it off again, while top 3 wins over style 6 and ends wide print. They run before the return
    // for mode None, so the state is kept even where no string is sent.
    if (style == 2 || top == kDirectAttributes) spacing_ = true;
    if (style == 3) spacing_ = false;
    if (style == 6) wideLine_ = true;
    if (style == 7 || top == kDirectAttributes) wideLine_ = false;
    if (driver_.mode == PrintMode::None) return;
    current_ = colour;
    // Such an attribute is one driver entry instead of three table strings: code 194 has top 3 and
    // low 2 and sends entry 8. Code 192, with nothing below the top part, goes through the tables.
    if (top == kDirectAttributes && (style | low) != 0) {
        putEntry(kNormalSetEntry + low);
        return;
    }
    put(driver_.attributeString(0, low));
    put(driver_.attributeString(1, style));
    put(driver_.attributeString(2, top));
}

/// A bar code: its bars as graphics where the printer draws them, else its text.
std::size_t EscapeRenderer::barCodeText(std::string_view text, std::size_t at) {
    const std::size_t dataStart = at + kAttributeCodeSize;
    // The data runs to the next attribute code, which closes the bar code and is skipped with it;
    // without one it runs to the end of the text, and the minimum in the return keeps the position
    // inside.
    std::size_t dataEnd = text.find(kAttributeCode, dataStart);
    if (dataEnd == std::string_view::npos) dataEnd = text.size();
    const std::string_view data = text.substr(dataStart, dataEnd - dataStart);
    if (!drawsTextAsGraphics() || !barCode(static_cast<unsigned char>(text[at + 1]), text[at + 2], data)) {
        for (const char c : data) character(static_cast<unsigned char>(c));
    }
    return std::min(text.size(), dataEnd + kAttributeCodeSize);
}

/// A command of the page printers. Of these only pictures print here, where the printer draws graphics; the bytes of a
/// picture may hold any byte, a brace too, so its record is stepped over by its size.
std::size_t EscapeRenderer::pageCommand(std::string_view text, std::size_t at) {
    const std::string_view record = text.substr(at);
    const std::size_t end = text.find('}', at);
    // Where to resume after a command that is not understood or not whole: behind its closing
    // brace, or at the end of the text if it has none.
    const std::size_t afterBrace = end == std::string_view::npos ? text.size() : end + 1;
    if (record.starts_with(kPictureObjectLead)) {
        ReadObject picture = readPictureObject(record);
        if (picture.state != RecordRead::Whole) return afterBrace;
        lastObject_ = std::move(picture.object);
        return at + picture.size;
    }
    const bool isReference = record.size() >= kPictureReferenceSize && record.size() > 2 &&
                             (record[2] == kPictureReferenceLead[2] || record[2] == 'H');
    const auto reference = isReference ? readPictureReference(record) : std::nullopt;
    if (!reference) return afterBrace;
    // A reference names its picture by check value. The object that last came through this text is
    // tried first, then those known to the job.
    const PictureObject* object = lastObject_ && checkValueOf(*lastObject_) == reference->checkValue
                                      ? &*lastObject_
                                      : jobPictureObject(*reference);
    if (object && drawsTextAsGraphics()) std::ignore = placedPicture(*reference, *object);
    return at + kPictureReferenceSize;
}

bool EscapeRenderer::write(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (isAttributeCodeAt(text, at)) {
            // A font byte above 'Y' marks a bar code, with the symbol type in that byte and the
            // size in the byte before it.
            if (static_cast<unsigned char>(text[at + 2]) > kHighestAttributeFont) {
                at = barCodeText(text, at);
            } else if (driver_.graphics) {
                // The attribute waits among the characters of the line, so that it takes effect at
                // its own place when the line is printed.
                run_.append(text.substr(at, kAttributeCodeSize));
                at += kAttributeCodeSize;
            } else {
                attribute(static_cast<unsigned char>(text[at + 1]));
                at += kAttributeCodeSize;
            }
        } else if (c == kEscapeLead && at + 1 < text.size() && text[at + 1] == kEscapeBrace) {
            at = pageCommand(text, at);
        } else if (isTokenAt(text, at)) {
            const auto byte = unicodeToNearestByte(tokenAt(text, at));
            if (byte) character(static_cast<unsigned char>(*byte));
            at += kTokenSize;
        } else if (c == kAttributeCode) {
            // Must come after the test for a whole attribute code, which starts with the same
            // byte.
            ++at;  // a code cut short
        } else {
            character(static_cast<unsigned char>(c));
            ++at;
        }
    }
    return flush();
}

namespace {

std::mutex& portLock() { return printProcess().portLock; }

PrinterPort& thePort() { return printProcess().port.get(); }

/// Into the port, or into a raw queue of the current printer when the driver's spooler digit is set; the caller holds
/// the port's lock.
[[nodiscard]] bool sendToPort(const PrinterDriver& driver, std::string_view bytes) {
    PrinterPort& port = thePort();
    // The queue is opened only for the first bytes of a job. If it does not open, the next test
    // tries the port number from the settings.
    if (!port.isOpen() && driver.spooler) {
        const auto printer = currentPrinter();
        if (!printer) {
            raiseRuntimeError(Error::PortNotMapped);
            return false;
        }
        port.openQueue(printer->name);
    }
    if (!port.isOpen() && !port.open(settings().print.portNumber)) {
        // After an abort the call still fails, but no print error is raised on top of it.
        if (!aborted()) raiseRuntimeError(Error::PrintFailed);
        return false;
    }
    for (const char byte : bytes) {
        if (!port.put(byte)) return false;
    }
    return true;
}

// One print job. job_ owns the port lock from construction to finish or destruction; it stays
// empty for a job into a file, and so also tells the two apart.
class EscapePrinter final : public PrintDevice {
public:
    // driver_ is declared before renderer_ and thus built first, which the renderer's reference to
    // it needs. The sink captures this, so the object has to stay where it was built.
    explicit EscapePrinter(OutputOptions& options)
        : file_(options.file.isOpen() ? &options.file : nullptr),
          driver_(printerDriver()),
          renderer_(driver_, [this](std::string_view bytes) { return send(bytes); }) {
        if (!file_) job_ = std::unique_lock(portLock());
    }
    ~EscapePrinter() override {
        // Reached with the lock still held only when the job was not finished; the port is
        // cancelled before the lock is released with the members.
        if (job_) thePort().cancel();
    }

    [[nodiscard]] bool start() { return renderer_.beginJob(); }
    bool beginPage() override { return renderer_.beginPage(); }
    bool write(std::string_view text) override { return (file_ || waitPrinterReady()) && renderer_.write(text); }
    std::optional<int> pageLines() const override { return renderer_.pageLines(); }
    bool finish() override {
        if (!job_) return true;
        // The port is closed while the lock is still held, so no other job can get in between.
        // Unlocking makes job_ test false, so the destructor cancels nothing and a second finish
        // does nothing.
        const bool closed = thePort().close();
        job_.unlock();
        return closed;
    }

private:
    [[nodiscard]] bool send(std::string_view bytes) {
        return file_ ? files::write(*file_, bytes) : sendToPort(driver_, bytes);
    }

    FileBlock* file_;
    std::unique_lock<std::mutex> job_;
    PrinterDriver driver_;  ///< as it was when the job began
    EscapeRenderer renderer_;
};

/// One pass over the soft fonts: false when one is missing or the port failed; `waited` when the user was asked to
/// wait for the printer meanwhile, which may have cost it part of a font.
[[nodiscard]] bool sendSoftFonts(const PrinterDriver& driver, bool& waited) {
    constexpr std::size_t kPiece = 31744;
    constexpr int kFirstFontNumber = 2;
    constexpr std::string_view kMakePermanent = "\x1b*c5F";
    PrinterPort& port = thePort();
    // Drops a wait noted before this pass, which would otherwise count against its first font.
    std::ignore = port.takeWaited();
    for (int i = 0; i < driver.softFonts; ++i) {
        // The names run laser.fnt, laser1.fnt, laser2.fnt, and the fonts get the numbers 2, 3, 4
        // in the printer.
        const std::string name = i == 0 ? std::string(kSoftFontFile) : fmt::format("laser{}.fnt", i);
        FileBlock file;
        const auto bytes = findOnSearchPath(file, name) ? files::readBytes(file, 0, files::size(file)) : std::nullopt;
        std::ignore = closeDataFile(file);
        if (!bytes) {
            writeErrorText(fmt::format("{} {}", errorText(Error::SoftFontMissing), name));
            return false;
        }
        if (!sendToPort(driver, fmt::format("\x1b*c{}D", i + kFirstFontNumber))) return false;
        showMessageLine(fmt::format("{} {}", errorText(Error::LoadingSoftFont), name));
        // A font of 70000 bytes goes out in pieces of 31744, 31744 and 6512.
        for (std::size_t at = 0; at < bytes->size(); at += kPiece) {
            if (!sendToPort(driver, std::string_view(*bytes).substr(at, kPiece))) return false;
        }
        if (port.takeWaited()) waited = true;
        // After a wait the remaining fonts are still sent, but none is made permanent any more, as
        // the caller repeats the whole pass.
        if (!waited && !sendToPort(driver, kMakePermanent)) return false;
    }
    return true;
}

}  // namespace

bool downloadSoftFonts() {
    const PrinterDriver driver = printerDriver();
    if (driver.mode != PrintMode::Laser || driver.softFontsOff) return true;
    // Held over all passes, including the waits for a key, so no print job can mix its bytes with
    // the fonts.
    const std::scoped_lock job(portLock());
    while (!isPrinterReady()) {
        const KeyCode key = showErrorAndKey(errorText(Error::LaserNotReady));
        if (isCancelKey(key)) return false;
    }
    while (true) {
        bool waited = false;
        const bool sent = sendSoftFonts(driver, waited);
        // Closed before either result is looked at, so the port does not stay open after a failed
        // pass; the next pass opens it again.
        const bool closed = thePort().close();
        if (!sent || !closed) return false;
        showMessageLine({});
        if (!waited) return true;
        std::ignore = showErrorAndKey(errorText(Error::SoftFontsInterrupted));
    }
}

std::unique_ptr<PrintDevice> openEscapePrinter(OutputOptions& options) {
    auto device = std::make_unique<EscapePrinter>(options);
    // On failure the device is destroyed here, which cancels the port and frees its lock for the
    // next job.
    if (!device->start()) return nullptr;
    return device;
}

}  // namespace tuvak::inline print
