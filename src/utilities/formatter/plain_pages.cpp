// %nak: formatted text as printable pages, with running heads and feet, hyphenation, an index and contents.

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "interp/line_source.h"
#include "interp/options.h"
#include "print/paged_output.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "utilities/formatter/formatted_lines.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/formatter_dialogue.h"

namespace tuvak::inline utilities {
namespace {

// One pair stands twice: only its first place can be named.
constexpr std::string_view kOptionCodes = "obigkbtpnshluo88r200tikostpotrde";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBreakPunctuation = "!\"#$%&)*+,-.:;?";
constexpr std::string_view kAccentedVowels =
    "\xC1\xC5\xC9\xCA\xCF\xD0\xD1\xD5\xD7\xD9\xE1\xE5\xE9\xEA\xEF\xF0\xF1\xF5\xF7\xF9";
constexpr char kByte2 = 2;
constexpr char kFirstSwitch = 4;
constexpr char kLastSwitch = 8;
constexpr char kIndexMarker = 0x16;
constexpr char kCentred = 0x17;
constexpr char kRightAligned = 0x18;
constexpr char kNewParagraph = 0x19;
constexpr char kHardBlank = '~';
constexpr char kWordBlank = '^';
/// The attributes that the switch bytes 4 to 8 stand for.
constexpr std::array<std::uint16_t, 5> kSwitchAttributes = {0xC1, 0xC3, 0xC5, 0xC7, 0xC9};
constexpr std::size_t kDeepestAttribute = 10;
constexpr std::size_t kRunningLines = 10;
constexpr std::size_t kRunningTextLimit = 1000;
constexpr std::size_t kContentsDots = 60;
constexpr int kUnlimitedLength = kLargestDirectiveNumber;
constexpr int kPrintMargin = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isVowel(char c) {
    return std::string_view("AEIOUYaeiouy").find(c) != std::string_view::npos ||
           kAccentedVowels.find(c) != std::string_view::npos;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0; }

/// Columns of a text: attribute codes take none.
int visibleWidth(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at))
        if (!isAttributeCodeAt(text, at)) ++width;
    return width;
}

std::string withoutCodes(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at))
        if (!isAttributeCodeAt(text, at)) plain += text.substr(at, codedSizeAt(text, at));
    return plain;
}

std::string rightAligned(int number, std::size_t width) {
    std::string digits = std::to_string(number);
    return std::string(width - std::min(width, digits.size()), ' ') + digits;
}

/// The number at the end of a page counter one higher. A carry goes on to the left; the blank before the digits, or a
/// place before them, takes the new leading digit. The "!" in front is never touched.
void incrementCounter(std::string& text) {
    for (std::size_t at = text.size(); at-- > 1;) {
        if (text[at] == '9') {
            text[at] = '0';
            continue;
        }
        if (text[at] == ' ')
            text[at] = '1';
        else if (isDigit(text[at]))
            ++text[at];
        else
            text.insert(at + 1, 1, '1');
        return;
    }
    text.insert(1, 1, '1');
}

/// A file of the index or the contents: bytes as the text holds them.
class DataFile {
public:
    explicit DataFile(std::string_view name) { open_ = files::create(file_, name); }
    ~DataFile() {
        if (open_) (void)closeDataFile(file_);
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    void write(std::string_view bytes) {
        if (open_) open_ = files::write(file_, bytes);
    }

private:
    FileBlock file_;
    bool open_ = false;
};

enum class RunningKind { None, Head, Foot };

struct RunningLine {
    RunningKind kind = RunningKind::None;
    int lines = 0;  ///< the blank lines beside it, and itself
    int alignment = 0;
    int left = 0;
    int right = 0;
    std::string text;
};

enum class Block { None, Unfilled, Monospaced, Table };

struct PlainSetup {
    int width = 0;
    int pageLength = 0;  ///< 0: one endless page
    bool writesContents = false;
    bool hyphenates = true;
    bool marksTabStops = false;
    bool doubleSpaced = false;
    bool expandsColours = false;
};

class PlainPageWriter {
public:
    PlainPageWriter(FileBlock& text, const PlainSetup& setup, PagedOutput& output)
        : setup_(setup), output_(output), lines_(text), width_(std::max(setup.width, 1)) {
        if (setup_.writesContents) contents_.emplace("obsah.txt");
    }

    /// False when an include did not open or a running line was too wide.
    [[nodiscard]] bool run() {
        std::string line;
        while (!aborted() && !ended_ && lines_.next(line)) {
            if (!process(withoutRawTags(line))) {
                flushLine();
                return false;
            }
        }
        endBlock();
        flushLine();
        finishPage();
        return true;
    }

private:
    static std::string withoutRawTags(std::string_view line) {
        std::string text;
        for (std::size_t at = 0; at < line.size();) {
            if (line.substr(at, 2) == "{*") {
                const std::size_t end = line.find("*}", at + 2);
                if (end == std::string_view::npos) break;
                at = end + 2;
                continue;
            }
            text += line[at++];
        }
        return text;
    }

    [[nodiscard]] bool process(std::string line) {
        // With "kb" a colour written as "<ooo>" is one; a link line keeps its own mark.
        if (setup_.expandsColours && !line.starts_with("<000>")) expandCodeTags(line);
        if (block_ == Block::Table) {
            if (isTableLine(line)) return unfilled(line), true;
            block_ = Block::None;
            if (isDirective(line, 'a')) return true;
        }
        if (line.starts_with("/i")) return include(line);
        if (line.size() > 3 && hypertext(line)) return true;
        if (line.size() >= 2 && line[0] == '/') {
            const auto handled = directive(line);
            if (!handled) return false;
            if (*handled) return true;
        }
        takeIndexMarkers(line);
        if (block_ != Block::None)
            unfilled(line);
        else
            text(line);
        return true;
    }

    static bool isDirective(std::string_view line, char name) {
        return line.size() >= 2 && line[0] == '/' && std::tolower(static_cast<unsigned char>(line[1])) == name;
    }

    static bool isTableLine(std::string_view line) {
        if (line.empty()) return false;
        const auto first = static_cast<unsigned char>(line[0]);
        return first == 0xC7 || first == 0xB0 || first == 0xC2 || first == 0xD8 || first == 0xB2 || first == 0xAF ||
               first == 0xBC || first == 0xC0 || first == 0xAE;
    }

    [[nodiscard]] bool include(std::string_view line) {
        const std::size_t start = line.size() > 2 && (line[2] == 'n' || line[2] == 'x') ? 4 : 3;
        std::string_view name = start < line.size() ? line.substr(start) : std::string_view();
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (lines_.include(name)) return true;
        ended_ = true;
        return false;
    }

    /// Anchors have no place on paper; a link line leaves its text.
    bool hypertext(const std::string& line) {
        if (line.starts_with(">>>")) {
            std::size_t at = 3;
            while (at < line.size() && at < 7 && isDigit(line[at])) ++at;
            if (at < 6 || (line.compare(at, 3, "<<<") != 0 && line.compare(at, 3, ">>>") != 0)) return false;
            return true;
        }
        if (line.starts_with("<000>") && !(line.size() > 5 && line[5] == ',')) {
            std::size_t at = 5;
            while (at < line.size() && isDigit(line[at])) ++at;
            if (at == 5 || at >= line.size() || line[at] != '<') return false;
            ++at;
            while (at < line.size() && line[at] == ' ') ++at;
            flushLine();
            writeLine(std::string(static_cast<std::size_t>(margin_), ' ') + withSwitches(line.substr(at)));
            return true;
        }
        if (line.starts_with("<<<")) {
            flushLine();
            newParagraph_ = true;
            return true;
        }
        return false;
    }

    /// True when the line was a directive, false when it is text after all; nothing when the run is to end.
    std::optional<bool> directive(const std::string& line) {
        switch (std::tolower(static_cast<unsigned char>(line[1]))) {
            case 'a': endBlock(); break;
            case 'b':
            case 's': flushLine(); break;
            case 'h':
                flushLine();
                if (!defineRunningLine(line)) return std::nullopt;
                break;
            case 'f': setFrame(line); break;
            case 'k':
                flushLine();
                if (!lines_.leave()) ended_ = true;
                break;
            case 'n': beginUnfilled(Block::Unfilled); break;
            case 'x': beginUnfilled(Block::Monospaced); break;
            case 'u': beginTable(line); break;
            case 'o': paragraphBreak(line); break;
            case 'p': underline(); break;
            case 'r': lineEnds(line); break;
            case 't': setTabs(line); break;
            default: return false;
        }
        return true;
    }

    void setFrame(std::string_view line) {
        flushLine();
        std::size_t at = 3;
        margin_ = parseDirectiveNumber(line, at);
        if (const int width = parseDirectiveNumber(line, at); width > 0) width_ = width;
    }

    void paragraphBreak(std::string_view line) {
        flushLine();
        writeLine("");
        tabLevel_ = 0;
        std::size_t at = 3;
        nextIndent_ = line.size() > 2 && line[2] == ',' ? parseDirectiveNumber(line, at) : 0;
        newParagraph_ = true;
    }

    void lineEnds(std::string_view line) {
        std::size_t at = line.size() > 2 && line[2] == ',' ? 3 : 2;
        const int count = std::clamp(parseDirectiveNumber(line, at), 1, kUnlimitedLength);
        flushLine();
        for (int end = 0; end < count; ++end) writeLine("");
    }

    void setTabs(std::string_view line) {
        flushLine();
        tabs_.clear();
        tabLevel_ = 0;
        if (line.size() > 2 && line[2] == '-') return;
        std::size_t at = 3;
        tabLevel_ = parseDirectiveNumber(line, at);
        while (at <= line.size())
            if (const int column = parseDirectiveNumber(line, at); column > 0) tabs_.push_back(column - 1);
    }

    /// The pending line, then as many "_" under it as it has columns.
    void underline() {
        if (words_.empty()) return;
        const int columns = lineWidth();
        flushLine();
        writeLine(std::string(static_cast<std::size_t>(columns), '_'));
    }

    void beginUnfilled(Block kind) {
        flushLine();
        endBlock();
        block_ = kind;
    }

    void endBlock() { block_ = Block::None; }

    /// A table is printed as it is drawn. Its ruler is the top edge, "/u" standing over its first two characters.
    void beginTable(std::string ruler) {
        beginUnfilled(Block::Table);
        const std::size_t end = std::min(ruler.find(' ', 2), ruler.size());
        ruler.resize(end);
        if (ruler.size() > 2) ruler.replace(0, 2, 2, ruler[2]);
        if (ruler.size() > 4) unfilled(ruler);
    }

    void unfilled(std::string_view line) {
        std::string text = withSwitches(line);
        if (block_ == Block::Unfilled) text = hardBlanks(text);
        writeLine(std::string(static_cast<std::size_t>(margin_), ' ') + text);
    }

    // Running heads and feet.
    [[nodiscard]] bool defineRunningLine(std::string_view line) {
        std::size_t at = 3;
        const int entry = parseDirectiveNumber(line, at);
        const int kind = parseDirectiveNumber(line, at);
        const int blanks = parseDirectiveNumber(line, at);
        const int alignment = parseDirectiveNumber(line, at);
        if (entry < 1 || entry > static_cast<int>(kRunningLines)) return true;
        RunningLine& running = running_[static_cast<std::size_t>(entry - 1)];
        const std::string_view rest = at < line.size() ? line.substr(at) : std::string_view();
        const std::string text = hardBlanks(withSwitches(rest.substr(0, std::min(rest.size(), kRunningTextLimit))));
        if (visibleWidth(text) > width_) {
            writeErrorLine(channel::kMessage, std::string(line));
            raiseRuntimeError(Error::LineTooWide);
            return false;
        }
        const bool redefined = running.kind != RunningKind::None;
        running.kind = kind == 1 ? RunningKind::Head : kind == 2 ? RunningKind::Foot : RunningKind::None;
        running.lines = std::clamp(blanks, 0, kUnlimitedLength) + 1;
        if (!redefined) running.alignment = alignment;
        running.left = margin_;
        running.right = width_;
        running.text = text;
        if (running.kind == RunningKind::Foot && contents_) addToContents(running.text);
        return true;
    }

    int footReserve() const {
        int lines = 0;
        for (const RunningLine& running : running_)
            if (running.kind == RunningKind::Foot) lines += running.lines;
        return lines;
    }

    void addToContents(std::string_view text) {
        std::string line = withoutCodes(text);
        if (line.starts_with('!')) line.erase(0, 1);
        line = line.substr(0, kContentsDots - 2) + " ";
        line.resize(kContentsDots, '.');
        // Before the first line of a page, that page is the current one.
        const bool pageIsFull = setup_.pageLength > 0 && lineOnPage_ + footReserve() >= setup_.pageLength;
        const int page = pageStarted_ ? page_ + (pageIsFull ? 1 : 0) : page_ + 1;
        line += rightAligned(page, 4) + "." + std::string(kLineEnd);
        contents_->write(line);
    }

    void printRunning(RunningLine& running) {
        const bool counter = running.text.starts_with('!');
        const std::string text = counter ? running.text.substr(1) : running.text;
        const int free = std::max(running.right - running.left - visibleWidth(text), 0);
        const int units = running.alignment % 10;
        const int offset = units == 1 ? free / 2 : units == 2 ? free : 0;
        putLine(std::string(static_cast<std::size_t>(running.left + offset), ' ') + text);
        if (counter) incrementCounter(running.text);
        if (running.alignment / 10 % 10 == 1 && units != 1) running.alignment += units == 0 ? 2 : -2;
    }

    void startPage() {
        ++page_;
        lineOnPage_ = 0;
        for (RunningLine& running : running_) {
            if (running.kind != RunningKind::Head) continue;
            printRunning(running);
            for (int blank = 1; blank < running.lines; ++blank) putLine("");
        }
    }

    /// The feet at the bottom; the next line begins a new page.
    void finishPage() {
        if (lineOnPage_ == 0 && !pageStarted_) return;
        if (setup_.pageLength > 0) {
            while (lineOnPage_ + footReserve() < setup_.pageLength) putLine("");
            for (RunningLine& running : running_) {
                if (running.kind != RunningKind::Foot) continue;
                for (int blank = 1; blank < running.lines; ++blank) putLine("");
                printRunning(running);
            }
        }
        pageStarted_ = false;
    }

    void putLine(std::string_view text) {
        output_.outputLine(text);
        ++lineOnPage_;
    }

    /// A body line, with the running lines that are due around it.
    void writeLine(std::string_view text) {
        if (!pageStarted_) {
            pageStarted_ = true;
            startPage();
        }
        putLine(resolveEscapes(text));
        if (setup_.doubleSpaced) putLine("");
        if (setup_.pageLength > 0 && lineOnPage_ + footReserve() >= setup_.pageLength) finishPage();
    }

    /// "\~" and "\^" for the characters themselves; byte 2 is no character.
    static std::string resolveEscapes(std::string_view text) {
        std::string out;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (const std::size_t size = codedSizeAt(text, at); size > 1) {
                out += text.substr(at, size);
                at += size - 1;
                continue;
            }
            if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '\x1E' || text[at + 1] == '\x1F')) {
                out += text[++at] == '\x1E' ? kHardBlank : kWordBlank;
                continue;
            }
            if (text[at] != kByte2) out += text[at];
        }
        return out;
    }

    /// "~" and "^" are blanks that join words; behind a backslash they stay (marked until the line is written).
    static std::string hardBlanks(std::string_view text) {
        std::string out;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (const std::size_t size = codedSizeAt(text, at); size > 1) {
                out += text.substr(at, size);
                at += size - 1;
                continue;
            }
            const char c = text[at];
            if (c == '\\' && at + 1 < text.size() && (text[at + 1] == kHardBlank || text[at + 1] == kWordBlank)) {
                out += '\\';
                out += text[++at] == kHardBlank ? '\x1E' : '\x1F';
            } else {
                out += c == kHardBlank || c == kWordBlank ? ' ' : c;
            }
        }
        return out;
    }

    /// The switch bytes as attribute codes: a byte opens its attribute, and the same byte on top closes it again.
    std::string withSwitches(std::string_view text) {
        std::string out;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (const std::size_t size = codedSizeAt(text, at); size > 1) {
                out += text.substr(at, size);
                at += size - 1;
                continue;
            }
            if (c < kFirstSwitch || c > kLastSwitch) {
                out += c;
                continue;
            }
            const std::uint16_t attribute = kSwitchAttributes[static_cast<std::size_t>(c - kFirstSwitch)];
            if (!open_.empty() && open_.back() == attribute) {
                open_.pop_back();
            } else if (open_.size() < kDeepestAttribute) {
                open_.push_back(attribute);
            }
            const int code = attrFromLangCode(open_.empty() ? 0 : open_.back());
            appendAttributeCode(out, static_cast<std::uint16_t>(code == 255 ? 1 : code));
        }
        return out;
    }

    /// Takes out each marker, keyword and blank, and writes an index record for the line being formatted.
    void takeIndexMarkers(std::string& line) {
        for (std::size_t at = line.find(kIndexMarker); at != std::string::npos; at = line.find(kIndexMarker, at)) {
            const std::size_t end = std::min(line.find(' ', at + 1), line.size());
            const std::string keyword = line.substr(at + 1, end - at - 1);
            line.erase(at, std::min(end + 1, line.size()) - at);
            if (!index_) index_.emplace("rejst.dat");
            int page = page_, row = lineOnPage_ + 1;
            if (!pageStarted_) {
                page = page_ + 1;
                row = 1;
                for (const RunningLine& running : running_)
                    if (running.kind == RunningKind::Head) row += running.lines;
            }
            std::string record = keyword.substr(0, 5);
            record.resize(5, ' ');
            index_->write(record + " " + rightAligned(page, 4) + " " + rightAligned(row, 3));
        }
    }

    // Filled text.
    void text(std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) {
            if (!words_.empty() || !newParagraph_) {
                flushLine();
                writeLine("");
            }
            newParagraph_ = true;
            return;
        }
        int ownIndent = 0;
        while (ownIndent < static_cast<int>(line.size()) && line[ownIndent] == ' ') ++ownIndent;
        line.erase(0, ownIndent);
        if (line.front() == kCentred || line.front() == kRightAligned) return aligned(line);
        if (line.front() == kNewParagraph) {
            flushLine();
            newParagraph_ = true;
            line.erase(0, 1);
        }
        if (!line.empty() && lineStart(line)) line.erase(0, 1);
        if (newParagraph_ && words_.empty()) {
            indent_ = ownIndent > 0 ? ownIndent : nextIndent_;
            nextIndent_ = 0;
            newParagraph_ = false;
        }
        const bool hyphenated = line.size() > 1 && line.back() == '-' && line[line.size() - 2] != ' ';
        if (hyphenated) line.pop_back();
        const std::string text = withSwitches(line);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) appendWord(hardBlanks(text.substr(at, end - at)));
            at = end + 1;
        }
        joinsNext_ = hyphenated;
    }

    /// "!", "$" and ">" at a line's start; true when the character is taken.
    bool lineStart(const std::string& line) {
        if (line.front() == '>') {
            tabLevel_ = std::max(tabLevel_ - 1, 0);
            return true;
        }
        if (line.front() != '!' && line.front() != '$') return false;
        flushLine();
        if (line.front() == '!') writeLine("");
        const int level = std::clamp(tabLevel_, 1, std::max(static_cast<int>(tabs_.size()), 1));
        nextIndent_ = tabs_.empty() ? indent_ : tabs_[static_cast<std::size_t>(level - 1)];
        newParagraph_ = true;
        return true;
    }

    void aligned(std::string_view line) {
        flushLine();
        const bool centred = line.front() == kCentred;
        const std::string text = hardBlanks(withSwitches(line.substr(1)));
        const int free = std::max(width_ - visibleWidth(text), 0);
        writeLine(std::string(static_cast<std::size_t>(margin_ + (centred ? free / 2 : free)), ' ') + text);
    }

    void appendWord(std::string word) {
        if (joinsNext_ && !words_.empty()) {
            words_.back() += word;
            joinsNext_ = false;
            return;
        }
        joinsNext_ = false;
        if (setup_.marksTabStops) word = takeTabStops(word);
        while (true) {
            const int start = words_.empty() ? margin_ + indent_ : lineWidth() + 1;
            if (start + visibleWidth(word) <= width_) break;
            if (const auto split = hyphenation(word, start)) {
                words_.push_back(split->first);
                writeJustified();
                word = split->second;
                continue;
            }
            if (words_.empty()) break;
            writeJustified();
        }
        words_.push_back(std::move(word));
    }

    bool hyphenationAllowed() const { return setup_.hyphenates; }

    std::string takeTabStops(std::string_view word) {
        std::string out;
        for (const char c : word) {
            if (c == '_') {
                tabs_.push_back(lineWidth() + 1 + visibleWidth(out));
                ++tabLevel_;
                continue;
            }
            out += c;
        }
        return out;
    }

    /// The word broken where it overflows at the column `start`: after a punctuation mark, or between syllables with a
    /// hyphen. Never before half the width nor within four characters of the word's start.
    std::optional<std::pair<std::string, std::string>> hyphenation(std::string_view word, int start) const {
        if (!hyphenationAllowed()) return std::nullopt;
        // The visible characters of the word and where each begins.
        std::vector<std::size_t> places;
        std::string letters;
        for (std::size_t at = 0; at < word.size(); at += codedSizeAt(word, at)) {
            if (isAttributeCodeAt(word, at)) continue;
            places.push_back(at);
            letters += word[at];
        }
        const int room = width_ - start;
        for (int cut = std::min(room, static_cast<int>(letters.size()) - 1); cut >= 4; --cut) {
            if (start + cut < width_ / 2) break;
            const auto at = static_cast<std::size_t>(cut);
            const bool afterPunctuation = kBreakPunctuation.find(letters[at - 1]) != std::string_view::npos;
            if (afterPunctuation && cut <= room)
                return std::pair{std::string(word.substr(0, places[at])), std::string(word.substr(places[at]))};
            if (cut + 1 <= room && isSyllableBreak(letters, at))
                return std::pair{std::string(word.substr(0, places[at])) + "-", std::string(word.substr(places[at]))};
        }
        return std::nullopt;
    }

    /// Before the last consonant between two vowels, "ch" counting as one.
    static bool isSyllableBreak(std::string_view letters, std::size_t at) {
        const auto isCh = [&](std::size_t i) {
            return i + 1 < letters.size() && std::tolower(static_cast<unsigned char>(letters[i])) == 'c' &&
                   std::tolower(static_cast<unsigned char>(letters[i + 1])) == 'h';
        };
        if (at == 0 || at >= letters.size() || !isLetter(letters[at]) || isVowel(letters[at])) return false;
        if (at >= 1 && isCh(at - 1)) return false;
        const std::size_t after = at + (isCh(at) ? 2 : 1);
        if (after >= letters.size() || !isVowel(letters[after])) return false;
        for (std::size_t before = at; before-- > 0;) {
            if (isVowel(letters[before])) return true;
            if (!isLetter(letters[before])) return false;
        }
        return false;
    }

    int lineWidth() const {
        int width = margin_ + indent_;
        for (const std::string& word : words_) width += visibleWidth(word) + 1;
        return std::max(width - 1, 0);
    }

    std::string lineStartText() const { return std::string(static_cast<std::size_t>(margin_ + indent_), ' '); }

    void flushLine() {
        if (words_.empty()) return;
        std::string text = lineStartText();
        for (std::size_t at = 0; at < words_.size(); ++at) text += (at > 0 ? " " : "") + words_[at];
        words_.clear();
        joinsNext_ = false;
        indent_ = nextIndent_;
        writeLine(text);
    }

    /// The missing columns spread over the gaps from left to right.
    void writeJustified() {
        std::string text = lineStartText();
        const int gaps = static_cast<int>(words_.size()) - 1;
        const int missing = std::max(width_ - lineWidth(), 0);
        for (int gap = 0; gap <= gaps; ++gap) {
            text += words_[static_cast<std::size_t>(gap)];
            if (gap == gaps) break;
            const int extra = (missing * (gap + 1)) / gaps - (missing * gap) / gaps;
            text.append(static_cast<std::size_t>(1 + extra), ' ');
        }
        words_.clear();
        indent_ = nextIndent_;
        writeLine(text);
    }

    const PlainSetup& setup_;
    PagedOutput& output_;
    FormattedLines lines_;
    std::array<RunningLine, kRunningLines> running_{};
    std::vector<std::uint16_t> open_;
    std::vector<std::string> words_;
    std::vector<int> tabs_;
    std::optional<DataFile> index_;
    std::optional<DataFile> contents_;
    Block block_ = Block::None;
    int width_;
    int margin_ = 0;
    int indent_ = 0;
    int nextIndent_ = 0;
    int tabLevel_ = 0;
    int page_ = 0;
    int lineOnPage_ = 0;
    bool pageStarted_ = false;
    bool newParagraph_ = true;
    bool joinsNext_ = false;
    bool ended_ = false;
};

}  // namespace

void formattedPagesUtility(InterpreterContext& context) {
    Options options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    FileBlock text;
    std::string name;
    if (!askForFormattedText(context, text, name)) return;
    const FormattedTextCopies copies = askFirstPageAndCopies(context, options);
    PageLayout layout(options.has("ti") ? channel::kScreen : channel::kPrinter);
    if (copies.firstPage > 0) layout.firstPage = copies.firstPage;
    layout.leftMargin = kPrintMargin;
    layout.topMargin = 0;
    layout.furniture = Furniture::None;
    if (options.has("00")) {
        // The text begins with a line that gives the margin and the page length.
        std::string first;
        if (readSourceLine(text, first)) {
            std::size_t at = std::min(first.find_first_of("0123456789"), first.size());
            layout.leftMargin = parseDirectiveNumber(first, at);
            while (at < first.size() && !isDigit(first[at])) ++at;
            if (at < first.size()) layout.length = parseDirectiveNumber(first, at);
        }
    }
    if (options.has("ns")) layout.length = 0;
    PagedOutput output(layout);
    PlainSetup setup;
    setup.width = layout.width;
    setup.pageLength = layout.length;
    setup.writesContents = options.has("ob");
    setup.hyphenates = options.value("de") != 1;
    setup.marksTabStops = options.has("88");
    setup.doubleSpaced = options.has("r2");
    setup.expandsColours = options.has("kb");
    bool firstCopy = true;
    writeFormattedCopies(copies, text, name, output, [&] {
        // A copy read again passes over the line of measures too.
        if (std::string measures; !std::exchange(firstCopy, false) && options.has("00"))
            (void)readSourceLine(text, measures);
        return PlainPageWriter(text, setup, output).run();
    });
}

}  // namespace tuvak::inline utilities
