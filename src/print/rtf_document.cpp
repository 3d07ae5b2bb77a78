#include "print/rtf_document.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>

#include "print/printer_driver.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"

namespace tuvak::inline print {
namespace {

constexpr char kPageLead = '\x02';
constexpr char kCommandBrace = '{';
constexpr char kObjectCommand = 'O';
constexpr std::size_t kObjectSizeAt = 3;
constexpr std::size_t kObjectSizeDigits = 10;
constexpr std::size_t kObjectFrame = 28;  ///< the header and trailer around the data of a picture
constexpr char kFormFeed = '\f';
constexpr char kTab = '\t';

constexpr int kPortraitWidth = 11907;
constexpr int kPortraitHeight = 16838;
constexpr int kLineSpacing = 190;
constexpr int kDefaultPitch = 100;
constexpr int kMeasuredLines = 100;
constexpr int kWidthUnits = 2126000;  ///< 1/100 twip for a character, times the pitch
constexpr int kWidthDivisor = 17640;
constexpr int kWidthAllowance = 100;
constexpr int kLeastMargin = 564;
constexpr int kMostVerticalMargin = 1417;
constexpr int kHeightScale = 212;
constexpr int kHeightDivisor = 176;

/// Characters per ten inches by the pitch index of an attribute; index 0 keeps the pitch in use.
using PitchTable = std::array<int, 8>;
constexpr PitchTable kPitches{0, 100, 120, 200, 62, 50, 100, 100};

struct BoxCharacter {
    unsigned char internal;
    int codePoint;  ///< 9000 and more
    std::string_view fallback;
};
constexpr std::array<BoxCharacter, 31> kBoxCharacters{{
    {0xC0, 556, "2b"}, {0xF8, 552, "2d"}, {0xDE, 574, "2d"}, {0xDF, 559, "2b"}, {0xC7, 553, "a6"}, {0xD8, 568, "a6"},
    {0xDC, 580, "2b"}, {0xDB, 571, "a6"}, {0xC2, 562, "2b"}, {0xD6, 577, "2d"}, {0xFC, 565, "2b"}, {0xAE, 484, "2b"},
    {0xB7, 472, "2d"}, {0xB5, 516, "2d"}, {0xB6, 488, "2b"}, {0xB0, 474, "a6"}, {0xB2, 500, "2b"}, {0xB4, 532, "2b"},
    {0xB3, 508, "a6"}, {0xAF, 492, "2b"}, {0xB1, 524, "2d"}, {0xB8, 496, "2b"}, {0xB9, 554, "2b"}, {0xBF, 572, "2d"},
    {0xFE, 557, "2b"}, {0xBC, 566, "a6"}, {0xBE, 578, "2b"}, {0xBD, 569, "a6"}, {0xBA, 560, "2b"}, {0xBB, 575, "2d"},
    {0xFF, 563, "2b"},
}};

/// The pitches that the loaded driver's first attribute table names in pairs (2, v).
PitchTable pitchesOfDriver() {
    PitchTable pitches = kPitches;
    constexpr int kPitchMark = 2;
    constexpr int kLastControl = 3;
    constexpr int kWholePitch = 100;
    const PrinterDriver driver = printerDriver();
    for (int index = 1; index < std::ssize(pitches); ++index) {
        const std::string_view bytes = driver.attributeString(0, index);
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            const int lead = static_cast<unsigned char>(bytes[at]);
            if (lead > kLastControl) break;
            const int value = static_cast<unsigned char>(bytes[at + 1]);
            if (lead == kPitchMark) pitches[index] = value > kWholePitch ? value : 10 * value;
        }
    }
    return pitches;
}

bool isAttributeByte(unsigned char c) { return isAttributeSwitch(c); }

/// What a marker changes of the text that follows.
struct RtfStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pitch = kDefaultPitch;

    void apply(unsigned char attribute, const PitchTable& pitches) {
        constexpr int kBoldOn = 0x08;
        constexpr int kBoldOff = 0x80;
        if ((attribute & kBoldOn) != 0) bold = true;
        if ((attribute & kBoldOff) != 0) bold = false;
        switch (attribute >> 4 & 7) {
            case 4: italic = true; break;
            case 5: italic = false; break;
            case 6: underline = true; break;
            case 7: underline = false; break;
            default: break;
        }
        if (const int index = attribute & 7; index != 0) pitch = pitches[index];
    }
};

/// Splits the text at line feeds; a carriage return at a line's end is no part of it.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

struct Measure {
    int widest = 0;  ///< 1/100 twip
    int lines = 0;
    bool wholePage = false;
};

Measure measure(const std::vector<std::string_view>& lines, const PitchTable& pitches) {
    Measure result;
    RtfStyle style;
    for (const std::string_view line : lines) {
        if (result.lines >= kMeasuredLines) break;
        int width = 0;
        bool pageEnds = false;
        for (std::size_t at = 0; at < line.size(); ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if (isAttributeCodeAt(line, at)) {
                style.apply(static_cast<unsigned char>(line[at + 1]), pitches);
                at += kAttributeCodeSize - 1;
            } else if (c == kFormFeed) {
                pageEnds = true;
                break;
            } else if (c != kTab && !isAttributeByte(c)) {
                width += kWidthUnits / style.pitch;
            }
        }
        result.widest = std::max(result.widest, width);
        if (pageEnds) {
            result.wholePage = true;
            break;
        }
        ++result.lines;
    }
    return result;
}

std::string pageSettings(const Measure& measured, bool landscape) {
    int paperWidth = landscape ? kPortraitHeight : kPortraitWidth;
    int paperHeight = landscape ? kPortraitWidth : kPortraitHeight;
    const int textWidth = static_cast<int>(std::int64_t{measured.widest} * 100 / kWidthDivisor) + kWidthAllowance;
    int sideMargin = (paperWidth - textWidth) / 2;
    if (sideMargin < kLeastMargin) {
        paperWidth = textWidth + 2 * kLeastMargin;
        sideMargin = kLeastMargin;
    }
    int verticalMargin = 0;
    if (measured.wholePage) {
        const int textHeight = measured.lines * kLineSpacing * kHeightScale / kHeightDivisor;
        verticalMargin = std::min((paperHeight - textHeight) / 2, kMostVerticalMargin);
        if (verticalMargin < kLeastMargin) {
            paperHeight = textHeight + 2 * kLeastMargin;
            verticalMargin = kLeastMargin;
        }
    }
    constexpr int kSizeDigits = -5;
    const std::string side = intToDec(sideMargin, kSizeDigits);
    const std::string vertical = intToDec(verticalMargin, kSizeDigits);
    std::string settings = "\\paperw" + intToDec(paperWidth, kSizeDigits) + "\\paperh" +
                           intToDec(paperHeight, kSizeDigits) + "\\margl" + side + "\\margr" + side + "\\margt" +
                           vertical + "\\margb" + vertical + "\\sl" + intToDec(kLineSpacing, -3) + "\\f1\\fs20";
    if (landscape) settings += "\\viewzk2\\lndscpsxn";
    return settings;
}

void appendCharacter(std::string& out, unsigned char c) {
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
        return;
    }
    if (internalCodePage() == CodePage::Koi8Cs) {
        const auto box = std::ranges::find(kBoxCharacters, c, &BoxCharacter::internal);
        if (box != kBoxCharacters.end()) {
            out += "\\u9" + intToDec(box->codePoint, -3) + "\\'" + std::string(box->fallback);
            return;
        }
    }
    out += convertCharCodePage(static_cast<char>(c), internalCodePage(), CodePage::Windows1250);
}

// ---- Text inside the template

constexpr std::string_view kTemplateName = "tuvakrtf";
constexpr std::size_t kShortestTemplate = 50;
constexpr int kIndentPerBlank = 144;  ///< twips
constexpr int kIndentDigits = -4;

/// The bytes that open and close a group of emphasis, each on its next occurrence.
constexpr std::array<std::string_view, 5> kEmphasis{"{\\b ", "{\\b\\ul ", "{\\fs44\\b ", "{\\fs44\\b\\ul ", "{\\fs11 "};
constexpr unsigned char kFirstEmphasis = 4;
constexpr unsigned char kCentred = 23;
constexpr unsigned char kRightAligned = 24;
constexpr unsigned char kNewParagraph = 25;

/// Turns a text line by line into paragraphs. Everything it writes goes to `out`.
class TextToRtf {
public:
    explicit TextToRtf(std::string& out) : out_(out) {}

    void line(std::string_view text) {
        if (text.starts_with('\r')) text = {};
        if (text.size() >= 2 && text[0] == '/' && isLetter(text[1]) && command(text)) return;
        rightAligned_ = !verbatim_ && text.find(static_cast<char>(kRightAligned)) != std::string_view::npos;
        if (!verbatim_ && lineStart(text)) return;
        body(text);
        if (rightAligned_) {
            out_ += "\\line {\\fs2\\par }\\pard ";
            beginParagraph();
        } else if (verbatim_) {
            out_ += "\\par\\pard ";
            beginParagraph();
        } else {
            out_ += ' ';
            paragraphStart_ = false;
        }
    }

    void finish() {
        for (bool& open : emphasisOpen_) {
            if (std::exchange(open, false)) out_ += '}';
        }
        if (markerGroupOpen_) out_ += '}';
        if (!paragraphStart_) out_ += "\\par ";
        out_ += '}';
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void beginParagraph() {
        paragraphStart_ = true;
        paragraphLine_ = 0;
        justified_ = false;
    }
    /// "\par\pard " unless the paragraph has not begun.
    void endParagraph() {
        if (!paragraphStart_) out_ += "\\par\\pard ";
        beginParagraph();
    }

    /// A line command; false when the line is text after all.
    bool command(std::string_view text) {
        switch (text[1]) {
            case 'a':
                verbatim_ = false;
                literalTildes_ = false;
                return true;
            case 'n':
                verbatim_ = true;
                endParagraph();
                return true;
            case 'x':
                verbatim_ = true;
                literalTildes_ = true;
                return true;
            default: break;
        }
        if (verbatim_) return false;
        if (text[1] == 'r') {
            int count = 1;
            if (text.size() > 3 && text[2] == ',') {
                const std::string_view digits = text.substr(3);
                std::from_chars(digits.data(), digits.data() + digits.size(), count);
            }
            for (int i = paragraphStart_ ? 1 : 0; i < count; ++i) out_ += "\\par ";
            if (count > 0) beginParagraph();
        } else if (text[1] == 's') {
            if (!paragraphStart_) out_ += "\\par\\pard";
            out_ += "\\page ";
            beginParagraph();
        }
        return true;
    }

    /// The alignment byte and the indentation at a line's start; true for a blank line, which ends the paragraph.
    bool lineStart(std::string_view& text) {
        if (rightAligned_ && !paragraphStart_) {
            out_ += "\\par\\pard ";
            beginParagraph();
        }
        if (!text.empty()) {
            switch (static_cast<unsigned char>(text.front())) {
                case kCentred:
                    out_ += "\\qc ";
                    text.remove_prefix(1);
                    break;
                case kRightAligned:
                    out_ += "\\qr ";
                    text.remove_prefix(1);
                    break;
                case kNewParagraph:
                    endParagraph();
                    text.remove_prefix(1);
                    break;
                default: break;
            }
        }
        const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
        text.remove_prefix(blanks);
        if (text.empty()) {
            out_ += "\\par ";
            beginParagraph();
            return true;
        }
        const int indent = static_cast<int>(blanks) * kIndentPerBlank;
        if (paragraphLine_ == 0) {
            out_ += "\\li" + intToDec(indent, kIndentDigits) + ' ';
            firstIndent_ = indent;
        } else if (paragraphLine_ == 1 && indent != firstIndent_) {
            const int difference = firstIndent_ - indent;
            out_ += "\\li" + intToDec(indent, kIndentDigits) + "\\fi" + (difference < 0 ? "-" : "") +
                    intToDec(std::abs(difference), kIndentDigits) + ' ';
        }
        ++paragraphLine_;
        return false;
    }

    void body(std::string_view text) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (isAttributeCodeAt(text, at)) {
                marker(static_cast<unsigned char>(text[at + 1]));
                at += kAttributeCodeSize - 1;
                continue;
            }
            character(static_cast<unsigned char>(text[at]));
        }
    }

    void character(unsigned char c) {
        switch (c) {
            case '\0': return;
            case ' ': out_ += rightAligned_ ? "\\~" : " "; return;
            case '\t': out_ += "\\tab "; return;
            case '\\': out_ += "\\\\"; return;
            case '{': out_ += "\\{"; return;
            case '}': out_ += "\\}"; return;
            case '~': out_ += literalTildes_ ? "~" : "\\~"; return;
            default: break;
        }
        if (c >= kFirstEmphasis && c < kFirstEmphasis + kEmphasis.size()) {
            const std::size_t index = c - kFirstEmphasis;
            out_ += std::exchange(emphasisOpen_[index], !emphasisOpen_[index]) ? "}" : kEmphasis[index];
        } else if (isAttributeSwitch(c) && c < kCentred) {
            out_ += "\\tab ";
        } else if (c >= kCentred && c <= kNewParagraph) {
            if (verbatim_) {
                out_ += static_cast<char>('W' + (c - kCentred));
            } else if (c == kRightAligned && !std::exchange(justified_, true)) {
                out_ += " \\qj ";
            }
        } else {
            out_ += static_cast<char>(c);
        }
    }

    void marker(unsigned char attribute) {
        constexpr int kBold = 0x08;
        constexpr int kItalic = 4;
        constexpr int kUnderline = 6;
        constexpr int kSmall = 3;
        constexpr int kLarge = 5;
        out_ += std::exchange(markerGroupOpen_, true) ? "}\r\n{" : "{";
        if ((attribute & kBold) != 0) out_ += "\\b";
        const int style = attribute >> 4 & 7;
        if (style == kUnderline) out_ += "\\ul";
        if (style == kItalic) out_ += "\\i";
        const int pitch = attribute & 7;
        out_ += pitch == kSmall ? "\\f1\\fs11 " : pitch == kLarge ? "\\f1\\fs44 " : "\\f1\\fs22 ";
    }

    std::string& out_;
    bool paragraphStart_ = true;
    int paragraphLine_ = 0;
    int firstIndent_ = 0;
    bool verbatim_ = false;
    bool literalTildes_ = false;
    bool rightAligned_ = false;
    bool justified_ = false;
    bool markerGroupOpen_ = false;
    std::array<bool, kEmphasis.size()> emphasisOpen_{};
};

}  // namespace

std::string rtfStripPageCommands(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '\0') {
            ++at;
        } else if (isTokenAt(text, at)) {
            if (const auto byte = unicodeToNearestByte(tokenAt(text, at))) plain += *byte;
            at += kTokenSize;
        } else if (c == kPageLead && at + 2 < text.size() && text[at + 1] == kCommandBrace) {
            if (text[at + 2] == kObjectCommand) {
                std::size_t stored = 0;
                const std::string_view digits =
                    text.substr(std::min(text.size(), at + kObjectSizeAt), kObjectSizeDigits);
                std::from_chars(digits.data(), digits.data() + digits.size(), stored);
                at = stored > text.size() ? text.size() : std::min(text.size(), at + stored + kObjectFrame);
            } else {
                const std::size_t end = text.find('}', at);
                at = end == std::string_view::npos ? text.size() : end + 1;
            }
        } else {
            plain += c;
            ++at;
        }
    }
    return plain;
}

std::string rtfDocumentOf(std::string_view printFile, bool landscape) {
    std::string text = rtfStripPageCommands(printFile);
    expandCodeTags(text);
    const std::vector<std::string_view> lines = linesOf(text);
    const PitchTable pitches = pitchesOfDriver();

    std::string out = "{\\rtf1\\ansi\\deff4\\deflang1029{\\fonttbl{\\f1\\fmodern\\fcharset238\\fprq1 Courier New CE;}}";
    out += pageSettings(measure(lines, pitches), landscape);
    out += "\r\n";
    RtfStyle style;
    bool groupOpen = false;
    for (const std::string_view line : lines) {
        bool pageEnded = false;
        for (std::size_t at = 0; at < line.size(); ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if (isAttributeCodeAt(line, at)) {
                style.apply(static_cast<unsigned char>(line[at + 1]), pitches);
                at += kAttributeCodeSize - 1;
                out += std::exchange(groupOpen, true) ? "}\r\n{" : "{";
                if (style.underline) out += "\\ul";
                if (style.italic) out += "\\i";
                if (style.bold) out += "\\b";
                out += "\\f1\\fs" + intToDec((2000 + style.pitch / 2) / style.pitch, -2) + ' ';
            } else if (c == kFormFeed) {
                out += "\\page ";
                pageEnded = true;
            } else if (c != kTab && !isAttributeByte(c)) {
                appendCharacter(out, c);
            }
        }
        if (!pageEnded) out += "\\par\r\n";
    }
    out += '}';
    if (groupOpen) out += '}';
    return out;
}

std::string rtfInTemplate(std::string_view head, std::string_view text) {
    std::string plain = rtfStripPageCommands(text);
    expandCodeTags(plain);
    std::string out(head);
    out.reserve(head.size() + plain.size() * 2);
    TextToRtf converter(out);
    for (const std::string_view line : linesOf(plain)) converter.line(line);
    converter.finish();
    return out;
}

std::optional<std::string> rtfFromText(std::string_view text, const std::string& startDirectory) {
    FileBlock file;
    if (!openWithPathFallback(file, kTemplateName, startDirectory)) {
        reportFileErrorByName(kTemplateName, Error::FileNotFound);
        return std::nullopt;
    }
    const std::uint64_t size = file.end() - file.textStart();
    auto head = size < kShortestTemplate ? std::nullopt : files::readBytes(file, file.textStart(), size);
    std::ignore = closeDataFile(file);
    if (size < kShortestTemplate) raiseRuntimeError(Error::ReadPastEnd);
    if (!head) return std::nullopt;
    return rtfInTemplate(*head, text);
}

bool rtfWriteDocument(std::string_view source, std::string_view target, bool landscape) {
    FileBlock input;
    if (!files::openForReading(input, source)) {
        raiseRuntimeError(Error::FileNotFound);
        return false;
    }
    const auto bytes = files::readBytes(input, 0, input.end());
    std::ignore = closeDataFile(input);
    if (!bytes) return false;
    const std::string document = rtfDocumentOf(*bytes, landscape);
    WorkFile output;
    if (!output.open(target)) {
        raiseRuntimeError(Error::FileNotFound);
        return false;
    }
    return files::write(output.file(), document) && output.commit();
}

}  // namespace tuvak::inline print
