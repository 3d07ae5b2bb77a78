#include "print/text_print_file.h"

#include "interp/output_options.h"
#include "print/picture_records.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"

namespace tuvak::inline print {
namespace {

/// The tag that expandCodeTags turns back into this attribute code; none for the codes that reset the printer.
std::string markerOf(std::string_view code) {
    constexpr int kUserColourBit = 0x80;
    constexpr int kUserColourBase = 400;
    constexpr int kResetCode = 192;
    const int colour = static_cast<unsigned char>(code[1]);
    const int high = static_cast<unsigned char>(code[2]);
    const int fontSlot = high & ~kUserColourBit;
    if ((colour == 0 && high == 0) || attrToLangCode(colour) == kResetCode) return {};
    const std::string number =
        (high & kUserColourBit) != 0 ? intToDec(kUserColourBase + colour, -3) : intToOct(attrToLangCode(colour), -3);
    return '<' + number + (fontSlot != 0 ? intToDec(fontSlot, -2) : "") + '>';
}

/// What a file of single bytes holds for a character that the code page lacks.
char nearestPlainCharacter(char16_t unit, bool czechLetters) {
    const char nearest = unicodeToNearestByte(unit).value_or('?');
    return czechLetters ? nearest : withoutAccent(nearest);
}

class TextPrintFile final : public PrintDevice {
public:
    explicit TextPrintFile(OutputOptions& options)
        : file_(options.file),
          writesMarkers_(options.destination != OutputDestination::FileOnly),
          recoding_(options.recoding),
          keepsTokens_(file_.encoding() != TextEncoding::Bytes ||
                       (recoding_.converts() && (recoding_.to == CodePage::Utf8 || recoding_.to == Recoding::kUtf16))) {
    }

    /// Each page of a file in UTF-16 begins with a byte-order mark, unless nothing has been written since the last.
    bool beginPage() override {
        markPending_ = file_.position() != markedAt_;
        return true;
    }

    bool write(std::string_view text) override {
        for (std::size_t at = 0;;) {
            const std::size_t record = nextPictureRecord(text, at);
            const std::string plain = withMarkers(text.substr(at, record - at));
            const bool marked = !plain.empty() && (markPending_ || file_.position() == 0);
            if (marked) markPending_ = false;
            if (!writeRecoded(file_, plain, recoding_, marked)) return false;
            if (marked) markedAt_ = file_.position();
            if (record == text.size()) return true;
            const auto end = writePicture(text, record);
            if (!end) return false;
            at = *end;
        }
    }

private:
    /// Where the next picture record begins, or the end of the text.
    static std::size_t nextPictureRecord(std::string_view text, std::size_t from) {
        for (std::size_t at = text.find('\x02', from); at != std::string_view::npos; at = text.find('\x02', at + 1)) {
            if (at + 2 < text.size() && text[at + 1] == '{' && (text[at + 2] == 'O' || text[at + 2] == 'S')) return at;
        }
        return text.size();
    }

    /// The bytes of a picture go into the file as they are, the object only the first time that it occurs.
    std::optional<std::size_t> writePicture(std::string_view text, std::size_t at) {
        const std::string_view record = text.substr(at);
        if (record[2] == 'O') {
            ReadObject read = readPictureObject(record);
            if (read.state != RecordRead::Whole) return fail();
            object_ = std::move(read.object);
            return at + read.size;
        }
        const auto reference = readPictureReference(record);
        const PictureObject* object = object_ ? &*object_ : reference ? jobPictureObject(*reference) : nullptr;
        if (!reference || !object) return fail();
        const std::string bytes = pictures_.place(*object, *reference, static_cast<std::int64_t>(file_.position()));
        object_.reset();
        if (!files::write(file_, bytes)) return std::nullopt;
        return at + kPictureReferenceSize;
    }

    static std::optional<std::size_t> fail() {
        raiseRuntimeError(Error::BadPrintObject);
        return std::nullopt;
    }

    std::string withMarkers(std::string_view text) const {
        std::string plain;
        plain.reserve(text.size());
        const bool czechLetters = settings().print.czechLetters;
        for (std::size_t at = 0; at < text.size();) {
            const std::string_view piece = text.substr(at, codedSizeAt(text, at));
            if (piece.size() == 1) {
                plain += czechLetters ? piece.front() : withoutAccent(piece.front());
            } else if (piece.size() == kTokenSize) {
                // A file of single bytes cannot hold a character that the code page lacks.
                plain += keepsTokens_ ? piece : std::string(1, nearestPlainCharacter(tokenAt(piece, 0), czechLetters));
            } else if (writesMarkers_) {
                plain += markerOf(piece);
            }
            at += piece.size();
        }
        return plain;
    }

    FileBlock& file_;
    bool writesMarkers_;
    Recoding recoding_;
    bool keepsTokens_;  ///< the file gets Unicode, which holds every character
    PrintFilePictures pictures_;
    std::optional<PictureObject> object_;  ///< met in the output, waiting for its reference
    bool markPending_ = false;
    std::uint64_t markedAt_ = 0;  ///< where the text behind the last byte-order mark began
};

}  // namespace

char withoutAccent(char c) {
    if (static_cast<signed char>(c) >= 0) return c;
    const char plain = convertCharCodePage(c, internalCodePage(), CodePage::Ascii);
    return static_cast<signed char>(plain) >= 0 ? plain : '.';
}

bool writeRecoded(FileBlock& file, std::string_view text, const Recoding& recoding, std::optional<bool> marked) {
    const auto [from, to] = recoding;
    if (!recoding.converts() || file.encoding() != TextEncoding::Bytes)
        return files::writeText(file, text, LineEnd::Omit);
    if (to != Recoding::kUtf16) return files::writeText(file, encodeTextCodePage(text, from, to), LineEnd::Omit);
    // By way of UTF-8, which keeps form feeds.
    const std::u16string wide =
        (marked.value_or(file.position() == 0) ? u"\uFEFF" : u"") + utf8ToUtf16(textToUtf8(text, from));
    return files::writeText(file, utf16ToBytes(wide), LineEnd::Omit);
}

std::unique_ptr<PrintDevice> openTextPrintFile(OutputOptions& options) {
    return std::make_unique<TextPrintFile>(options);
}

}  // namespace tuvak::inline print
