// %nak: formatted text as printable pages, with running heads and feet, hyphenation, an index and contents.

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "interp/context.h"
#include "interp/line_source.h"
#include "interp/options.h"
#include "print/paged_output.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/text_window.h"
#include "utilities/formatter/formatted_lines.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/formatter_dialogue.h"
#include "utilities/formatter/page_attributes.h"
#include "utilities/formatter/text_formatter.h"

namespace tuvak::inline utilities {
namespace {

// One pair stands twice: only its first place can be named.
constexpr std::string_view kOptionCodes = "obigkbtpnshluo88r200tikostpotrde";

enum class PageOption : OptionCode {
    FirstPage = optionCode("st"),        ///< asks for the first page to print
    Copies = optionCode("po"),           ///< asks for the number of copies
    WindowSize = optionCode("uo"),       ///< shows the pages as large as the current window
    OnScreen = optionCode("ti"),         ///< shows the pages on the screen
    PageMeasures = optionCode("00"),     ///< reads the measures of the page from the text
    DoubleSpaced = optionCode("r2"),     ///< double spacing, on longer pages
    NoFurniture = optionCode("ns"),      ///< pages without furniture; 1 also without the left margin
    AttributeValues = optionCode("tp"),  ///< asks for the values of the attribute map
    Contents = optionCode("ob"),         ///< writes the contents
    Hyphenation = optionCode("de"),      ///< with 1 no word is hyphenated
    MarksTabStops = optionCode("88"),    ///< marks the tab stops
    ExpandsColours = optionCode("kb"),   ///< a colour written "<ooo>" is one
    NoBlankLines = optionCode("tr"),     ///< paragraphs without a blank line between them
    PlainLineStarts = optionCode("hl"),  ///< lines begin as they stand
};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBreakPunctuation = "!\"#$%&)*+,-.:;?";
constexpr std::string_view kAccentedVowels =
    "\xC1\xC5\xC9\xCA\xCF\xD0\xD1\xD5\xD7\xD9\xE1\xE5\xE9\xEA\xEF\xF0\xF1\xF5\xF7\xF9";
constexpr char kByte2 = 2;
constexpr char kFirstSwitch = 4;
constexpr char kLastSwitch = 8;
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
/// What an attribute that the display cannot show becomes.
constexpr int kNoAttribute = 255;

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

enum class RunningKind { None, Head, Foot };

struct RunningLine {
    RunningKind kind = RunningKind::None;
    int lines = 0;  ///< the blank lines beside it, and itself
    int alignment = 0;
    int left = 0;
    int right = 0;
    std::string text;
};

struct PlainSetup {
    int width = 0;
    int pageLength = 0;  ///< 0: one endless page
    bool writesContents = false;
    bool hyphenates = true;
    bool marksTabStops = false;
    bool doubleSpaced = false;
    bool expandsColours = false;
    bool paragraphsWithoutBlankLines = false;  ///< "/o" leaves no empty lines
    bool plainLineStarts = false;              ///< "!", "$" and ">" at a line's start are ordinary characters
    bool keepsByte2 = false;                   ///< byte 2 is printed as a blank, else left out
    AttributeMap attributes;
};

class PlainPageWriter final : public TextFormatter {
public:
    PlainPageWriter(FileBlock& text, const PlainSetup& setup, PagedOutput& output)
        : TextFormatter(FormattedLines(text), rulesOf(setup)), setup_(setup), output_(output) {
        if (setup_.writesContents) contents_.emplace("obsah.txt");
    }

private:
    static FormatterRules rulesOf(const PlainSetup& setup) {
        return {.width = setup.width,
                .plainLineStarts = setup.plainLineStarts,
                .paragraphsWithoutBlankLines = setup.paragraphsWithoutBlankLines};
    }

    void finished() override { finishPage(); }

    [[nodiscard]] std::string prepared(std::string line) override {
        line = withoutRawTags(line);
        // With "kb" a colour written as "<ooo>" is one; a link line keeps its own mark.
        if (setup_.expandsColours && !line.starts_with("<000>")) expandCodeTags(line);
        return line;
    }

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

    /// A table is printed as it is drawn.
    bool tableLine(std::string_view line) override {
        if (line.empty()) return false;
        const auto first = static_cast<unsigned char>(line[0]);
        if (first != 0xC7 && first != 0xB0 && first != 0xC2 && first != 0xD8 && first != 0xB2 && first != 0xAF &&
            first != 0xBC && first != 0xC0 && first != 0xAE)
            return false;
        unfilledLine(line);
        return true;
    }

    /// A link line leaves its text; one without its number and "<" is text.
    bool linkLine(std::string_view line) override {
        const auto link = parseLinkLine(line);
        if (!link) return false;
        flushLine();
        writeLine(blanks(margin_) + withSwitches(link->text));
        return true;
    }

    [[nodiscard]] std::optional<bool> headingDirective(std::string_view line) override {
        flushLine();
        if (!defineRunningLine(line)) return std::nullopt;
        return true;
    }

    /// The ruler of a table is its top edge, "/u" standing over its first two characters.
    void blockOpened(Block kind, std::string_view directive) override {
        if (kind != Block::Table) return;
        std::string ruler(directive.substr(0, std::min(directive.find(' ', 2), directive.size())));
        if (ruler.size() > 2) ruler.replace(0, 2, 2, ruler[2]);
        if (ruler.size() > 4) unfilledLine(ruler);
    }

    void unfilledLine(std::string_view line) override {
        std::string text = withSwitches(line);
        if (block_ == Block::Unfilled) text = hardBlanks(text);
        writeLine(blanks(margin_) + text);
    }

    [[nodiscard]] std::string blanks(int count) const override {
        return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
    }

    void writeBreak() override { writeLine(""); }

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

    /// A page that has begun is filled and ends; with a number, only when no more lines are left on it above the feet.
    void endPage(std::optional<int> withinLines) override {
        if (!pageStarted_) return;
        if (withinLines && (setup_.pageLength == 0 || setup_.pageLength - lineOnPage_ - footReserve() > *withinLines))
            return;
        finishPage();
        output_.outputPageBreak();
    }

    void putLine(std::string_view text) {
        output_.outputLine(text);
        ++lineOnPage_;
    }

    /// A body line, with the running lines that are due around it.
    void writeLine(std::string_view text) override {
        if (!pageStarted_) {
            pageStarted_ = true;
            startPage();
        }
        putLine(emitted(text));
        if (setup_.doubleSpaced) putLine("");
        if (setup_.pageLength > 0 && lineOnPage_ + footReserve() >= setup_.pageLength) finishPage();
    }

    /// The line as it is printed: "\~" and "\^" for the characters themselves, byte 2 as a blank or nothing, and each
    /// attribute through the map.
    [[nodiscard]] std::string emitted(std::string_view text) const {
        std::string out;
        for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
            if (codedSizeAt(text, at) > 1) {
                out += text.substr(at, codedSizeAt(text, at));
            } else if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '\x1E' || text[at + 1] == '\x1F')) {
                out += text[++at] == '\x1E' ? kHardBlank : kWordBlank;
            } else if (text[at] != kByte2) {
                out += text[at];
            } else if (setup_.keepsByte2) {
                out += ' ';
            }
        }
        return mapAttributeCodes(out, setup_.attributes);
    }

    enum class TabMarks { AsBlanks, Kept };

    /// "~" and "^" are blanks that join words; behind a backslash they stay (marked until the line is written). In
    /// filled text "^" stays for the walk to fill up to a tab stop.
    static std::string hardBlanks(std::string_view text, TabMarks tabMarks = TabMarks::AsBlanks) {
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
                out += c == kHardBlank || (c == kWordBlank && tabMarks == TabMarks::AsBlanks) ? ' ' : c;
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
            appendAttributeCode(out, static_cast<std::uint16_t>(code == kNoAttribute ? 1 : code));
        }
        return out;
    }

    /// The page and line of the line being formatted: the next page's first below its heads before it begins.
    [[nodiscard]] IndexPlace indexPlace() const override {
        if (pageStarted_) return {page_, lineOnPage_ + 1};
        IndexPlace place{page_ + 1, 1};
        for (const RunningLine& running : running_)
            if (running.kind == RunningKind::Head) place.line += running.lines;
        return place;
    }

    // Filled text.
    void appendText(std::string_view line) override {
        const std::string text = withSwitches(line);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) appendWord(wordOf(hardBlanks(std::string_view(text).substr(at, end - at), TabMarks::Kept)));
            at = end + 1;
        }
    }

    static Word wordOf(std::string text) {
        const int width = visibleWidth(text);
        return {std::move(text), width};
    }

    [[nodiscard]] Word alignedText(std::string_view text) override { return wordOf(hardBlanks(withSwitches(text))); }

    /// The place of the first mark outside the attribute codes, and its column.
    [[nodiscard]] std::optional<MarkPlace> findMark(std::string_view text, char mark) const override {
        int column = 0;
        for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
            if (isAttributeCodeAt(text, at)) continue;
            if (text[at] == mark) return MarkPlace{at, column};
            ++column;
        }
        return std::nullopt;
    }

    [[nodiscard]] std::string underlined(const Word& word) const override {
        std::string rule;
        for (std::size_t at = 0; at < word.text.size(); at += codedSizeAt(word.text, at))
            if (!isAttributeCodeAt(word.text, at)) rule += word.text[at] == ' ' ? ' ' : '_';
        return rule;
    }

    /// "_" sets a tab stop at its column.
    void placing(Word& word) override {
        if (!setup_.marksTabStops) return;
        std::string out;
        for (const char c : word.text) {
            if (c == '_') {
                tabs_.push_back(lineWidth() + 1 + visibleWidth(out));
                ++tabLevel_;
                continue;
            }
            out += c;
        }
        word = wordOf(std::move(out));
    }

    /// The word broken where it overflows at the column `start`: after a punctuation mark, or between syllables with a
    /// hyphen. Never before half the width nor within four characters of the word's start.
    [[nodiscard]] std::optional<std::pair<Word, Word>> hyphenation(const Word& whole, int start) const override {
        if (!setup_.hyphenates) return std::nullopt;
        const std::string_view word = whole.text;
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
                return std::pair{wordOf(std::string(word.substr(0, places[at]))),
                                 wordOf(std::string(word.substr(places[at])))};
            if (cut + 1 <= room && isSyllableBreak(letters, at))
                return std::pair{wordOf(std::string(word.substr(0, places[at])) + "-"),
                                 wordOf(std::string(word.substr(places[at])))};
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

    const PlainSetup& setup_;
    PagedOutput& output_;
    std::array<RunningLine, kRunningLines> running_{};
    std::vector<std::uint16_t> open_;
    std::optional<DataFile> contents_;
    int page_ = 0;
    int lineOnPage_ = 0;
    bool pageStarted_ = false;
};

/// "tp": the fallback and then the ten values of the attribute map, in octal.
void readAttributeValues(InterpreterContext& context, AttributeMap& map) {
    if (context.aborted() || context.arguments.beginLine() <= 0) return;
    map.fallback = static_cast<std::uint16_t>(context.arguments.readOctal().value);
    for (std::uint16_t& value : map.values) value = static_cast<std::uint16_t>(context.arguments.readOctal().value);
}

}  // namespace

void formattedPagesUtility(InterpreterContext& context) {
    Options<PageOption> options(kOptionCodes);
    FileBlock text;
    if (!parseOptions(context, options)) return;
    const auto request = askFormattedText(
        context, text, {.firstPage = options.has(PageOption::FirstPage), .copies = options.has(PageOption::Copies)});
    if (!request) return;
    // A window as the page shows the text on the screen: no switch here turns colours off.
    if (options.has(PageOption::WindowSize)) options.set(PageOption::OnScreen);
    const bool onScreen = options.has(PageOption::OnScreen);
    PageLayout layout = request->startingAt(PageLayout(onScreen ? channel::kScreen : channel::kPrinter));
    const int configuredLength = layout.length;
    layout.leftMargin = kPrintMargin;
    layout.topMargin = 0;
    layout.furniture = Furniture::None;
    if (options.has(PageOption::PageMeasures)) readPageMeasures(text, layout);
    // Double spacing takes a third more lines on a page of the usual length.
    if (options.has(PageOption::DoubleSpaced) && layout.length == configuredLength)
        layout.length = layout.length * 4 / 3;
    if (options.has(PageOption::WindowSize)) takeWindowSize(layout);
    if (options.has(PageOption::NoFurniture)) {
        layout.length = 0;
        if (options.value(PageOption::NoFurniture) == 1) layout.leftMargin = 0;
    }
    PlainSetup setup;
    setup.attributes = chosenAttributeMap(onScreen, context.settings().screen.displayType >= 0);
    if (options.has(PageOption::AttributeValues)) readAttributeValues(context, setup.attributes);
    if (context.aborted()) return;
    PagedOutput output(layout);
    setup.width = layout.width;
    setup.pageLength = layout.length;
    setup.writesContents = options.has(PageOption::Contents);
    setup.hyphenates = options.value(PageOption::Hyphenation) != 1;
    setup.marksTabStops = options.has(PageOption::MarksTabStops);
    setup.doubleSpaced = options.has(PageOption::DoubleSpaced);
    setup.expandsColours = options.has(PageOption::ExpandsColours);
    setup.paragraphsWithoutBlankLines = options.has(PageOption::NoBlankLines);
    setup.plainLineStarts = options.has(PageOption::PlainLineStarts);
    setup.keepsByte2 = onScreen || options.has(PageOption::NoFurniture);
    bool firstCopy = true;
    writeFormattedCopies(*request, output, [&] {
        // A copy read again passes over the line of measures too.
        if (PageLayout again = layout; !std::exchange(firstCopy, false) && options.has(PageOption::PageMeasures))
            readPageMeasures(text, again);
        return PlainPageWriter(text, setup, output).run();
    });
}

}  // namespace tuvak::inline utilities
