#include "utilities/formatter/html_page.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interp/line_source.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "utilities/formatter/formatted_lines.h"
#include "utilities/formatter/html_text.h"

namespace tuvak::inline utilities {
namespace {

constexpr char kCentred = 0x17;
constexpr char kRightAligned = 0x18;
constexpr char kNewParagraph = 0x19;
constexpr char kLastSwitch = 8;
constexpr char kBoldSwitch = 5;
constexpr int kCellWidthScale = 8;
constexpr int kCellWidthDigits = 5;
constexpr std::string_view kBreak = "<br>";
constexpr std::string_view kBlank = "&nbsp;";
constexpr std::string_view kHead[] = {
    "<head>",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)",
    "<style>h2{font-size:87%; font-family:Courier New CE;}</style>",
    "<style>h3{font-size:150%; font-family:Times New Roman;}</style>",
    "</head>",
};

/// UTF-8 without the control bytes that no HTML may hold.
std::string withoutControls(std::string_view html) {
    std::string text;
    for (const char c : toUtf8(html))
        if (static_cast<unsigned char>(c) >= ' ' || c == '\t') text += c;
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Four digits with leading zeros behind a "1": the name of an anchor.
std::string pageAnchorName(int number) {
    std::string digits = std::to_string(number % 10000);
    return "1" + std::string(4 - digits.size(), '0') + digits;
}

struct Word {
    std::string html;
    int width = 0;
};

enum class Block { None, Unfilled, Monospaced, Table };

class HtmlPageWriter {
public:
    HtmlPageWriter(FormattedLines lines, const HtmlPageSetup& setup, const HtmlLineSink& sink)
        : setup_(setup), sink_(sink), lines_(std::move(lines)), tags_(setup.tags), width_(std::max(setup.width, 1)) {}

    bool run() {
        if (setup_.writesHead)
            for (std::string_view line : kHead) sink_(line);
        std::string line;
        while (!aborted() && !ended_ && readLine(line)) {
            if (!process(line)) {
                flushLine();
                return false;
            }
        }
        endBlock();
        flushLine();
        return true;
    }

private:
    [[nodiscard]] bool readLine(std::string& line) {
        if (ahead_) {
            line = std::move(*ahead_);
            ahead_.reset();
            return true;
        }
        return lines_.next(line);
    }

    const std::string* peekLine() {
        if (!ahead_) {
            std::string line;
            if (!lines_.next(line)) return nullptr;
            ahead_ = std::move(line);
        }
        return &*ahead_;
    }

    void write(std::string_view html) {
        sink_(withoutControls(html));
        if (setup_.doubleSpaced) sink_("");
    }

    [[nodiscard]] bool process(const std::string& line) {
        if (block_ == Block::Table) {
            if (tableRow(line)) return true;
            endBlock();
            if (isDirective(line, 'a')) return true;
        }
        if (line.starts_with("/i") && setup_.allowsIncludes) return include(line);
        if (line.size() > 3 && hypertext(line)) return true;
        if (line.size() >= 2 && line[0] == '/' && directive(line)) return true;
        if (isUnfilled())
            unfilled(line);
        else
            text(line);
        return true;
    }

    bool isUnfilled() const { return block_ == Block::Unfilled || block_ == Block::Monospaced; }

    static bool isDirective(std::string_view line, char name) {
        return line.size() >= 2 && line[0] == '/' && std::tolower(static_cast<unsigned char>(line[1])) == name;
    }

    [[nodiscard]] bool include(std::string_view line) {
        const std::size_t start = line.size() > 2 && (line[2] == 'n' || line[2] == 'x') ? 4 : 3;
        std::string_view name = start < line.size() ? line.substr(start) : std::string_view();
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (lines_.include(name)) return true;
        ended_ = true;
        return false;
    }

    // Anchors and links: none of these lines is printed.
    bool hypertext(const std::string& line) {
        if (line.starts_with(">>>")) {
            std::size_t at = 3;
            while (at < line.size() && at < 7 && isDigit(line[at])) ++at;
            if (at < 6) return false;
            const int number = std::stoi(line.substr(3, at - 3));
            if (line.compare(at, 3, "<<<") == 0)
                headingAnchor(number);
            else if (line.compare(at, 3, ">>>") == 0)
                targetAnchor(number, line);
            else
                return false;
            return true;
        }
        if (line.starts_with("<000>") && !(line.size() > 5 && line[5] == ',')) {
            linkLine(line);
            return true;
        }
        if (line.starts_with("<<<")) {
            flushLine();
            newParagraph_ = true;
            return true;
        }
        return false;
    }

    void headingAnchor(int number) {
        flushLine();
        std::string heading;
        if (const std::string* next = peekLine(); number != 0 && next && next->starts_with("/h,")) {
            const bool started = setup_.startsTopic && setup_.startsTopic(number, *next);
            heading = escapeHtmlText(boxCharsToEntities(next->substr(3), LowBytes::AsBlanks));
            ahead_.reset();
            if (started) return skipBoldLine();
        }
        write("<A NAME=\"" + pageAnchorName(number) + "\"></A><h3>" + heading + "</h3>");
        skipBoldLine();
    }

    void skipBoldLine() {
        if (const std::string* next = peekLine(); next && next->starts_with(kBoldSwitch)) ahead_.reset();
    }

    void targetAnchor(int number, std::string_view line) {
        std::string html =
            setup_.targetAnchor ? setup_.targetAnchor(number, line) : "<A NAME=\"" + pageAnchorName(number) + "\"></A>";
        if (!html.empty()) line_.push_back({std::move(html), 0});
    }

    void linkLine(std::string_view line) {
        std::size_t at = 5;
        const std::size_t digits = at;
        while (at < line.size() && isDigit(line[at])) ++at;
        if (at == digits || at >= line.size() || line[at] != '<') return;
        const int number = std::stoi(std::string(line.substr(digits, at - digits)));
        if (number == 0) return;
        std::size_t textStart = at + 1;
        while (textStart < line.size() && line[textStart] == ' ') ++textStart;
        flushLine();
        const std::string text = escapeHtmlText(boxCharsToEntities(line.substr(textStart), LowBytes::AsBlanks));
        const std::string target = setup_.linkTarget ? setup_.linkTarget(number) : "#" + pageAnchorName(number);
        write("<a href=\"" + target + "\">" + text + "</a><BR>");
    }

    // The directives; false for a line that is text after all.
    bool directive(const std::string& line) {
        switch (std::tolower(static_cast<unsigned char>(line[1]))) {
            case 'a': endBlock(); break;
            case 'b':
            case 'h':
            case 's': flushLine(); break;
            case 'f': setFrame(line); break;
            case 'k': endFile(); break;
            case 'n': beginUnfilled(Block::Unfilled); break;
            case 'x': beginUnfilled(Block::Monospaced); break;
            case 'o': paragraphBreak(line); break;
            case 'p': rule(); break;
            case 'r': lineEnds(line); break;
            case 't': setTabs(line); break;
            case 'u': beginTable(line); break;
            default: return false;
        }
        return true;
    }

    void endFile() {
        flushLine();
        if (!lines_.leave()) ended_ = true;
    }

    void setFrame(std::string_view line) {
        flushLine();
        std::size_t at = 3;
        margin_ = parseDirectiveNumber(line, at);
        if (const int width = parseDirectiveNumber(line, at); width > 0) width_ = width;
    }

    void paragraphBreak(std::string_view line) {
        flushLine();
        write(kBreak);
        tabLevel_ = 0;
        std::size_t at = 3;
        nextIndent_ = line.size() > 2 && line[2] == ',' ? parseDirectiveNumber(line, at) : 0;
        newParagraph_ = true;
    }

    void lineEnds(std::string_view line) {
        std::size_t at = line.size() > 2 && line[2] == ',' ? 3 : 2;
        const int count = std::max(parseDirectiveNumber(line, at), 1);
        flushLine();
        for (int end = 0; end < count; ++end) write(kBreak);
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

    /// The pending line written again under itself with "_" for each character.
    void rule() {
        if (line_.empty()) return;
        const std::size_t columns = static_cast<std::size_t>(lineWidth());
        flushLine();
        write(std::string(columns, '_'));
    }

    void beginUnfilled(Block kind) {
        flushLine();
        endBlock();
        block_ = kind;
        firstUnfilled_ = true;
        if (!setup_.unfilledOpening.empty()) {
            write(kBreak);
            write(setup_.unfilledOpening);
            return;
        }
        if (kind == Block::Monospaced) write(R"(<font face="Courier New" size=3>)");
        write(kBreak);
    }

    void unfilled(std::string_view line) {
        std::string text = escapeHtmlText(boxCharsToEntities(line), Blanks::NonBreaking);
        AttributeTags tags(setup_.tags);
        std::string html = firstUnfilled_ ? "" : std::string(kBreak);
        firstUnfilled_ = false;
        for (int column = 0; column < margin_; ++column) html += kBlank;
        for (const char c : text) {
            if (c == '~' && block_ == Block::Unfilled)
                html += kBlank;
            else
                tags.append(c, html);
        }
        write(html);
    }

    void beginTable(std::string_view line) {
        flushLine();
        endBlock();
        edges_ = {1};
        const std::size_t end = std::min(line.find(' ', 2), line.size());
        for (std::size_t at = 2; at < end; ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if (c != 0xF8 && c != 0xB7) edges_.push_back(at + 1);
        }
        headerRows_ = line.size() == 4 && isDigit(line[3]) ? line[3] - '0' : 1;
        write(kBreak);
        write(R"(<TABLE BORDER BGCOLOR="ivory">)");
        block_ = Block::Table;
    }

    /// False for a line that is neither a row nor a rule line of the table.
    bool tableRow(std::string_view raw) {
        if (raw.empty()) return false;
        const auto first = static_cast<unsigned char>(raw[0]);
        if (first == 0xC2 || first == 0xD8 || first == 0xB2 || first == 0xAF || first == 0xBC) return true;
        if (first != 0xC7 && first != 0xB0) return false;
        std::string row;
        for (std::size_t at = 0; at < raw.size(); at += isAttributeCodeAt(raw, at) ? kAttributeCodeSize : 1)
            if (!isAttributeCodeAt(raw, at) && static_cast<unsigned char>(raw[at]) > kLastSwitch) row += raw[at];
        write(headerRows_-- > 0 ? R"(<TR BGCOLOR="deepskyblue">)" : "<TR>");
        for (std::size_t cell = 0; cell + 1 < edges_.size(); ++cell) {
            const std::size_t from = std::min(edges_[cell], row.size());
            const std::size_t width = edges_[cell + 1] - edges_[cell];
            std::string text = boxCharsToEntities(row.substr(from, width - 1), LowBytes::AsBlanks);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            std::string digits = std::to_string(width * kCellWidthScale);
            digits.insert(0, kCellWidthDigits - std::min<std::size_t>(digits.size(), kCellWidthDigits), '0');
            write("<TH style=\"width: " + digits + "\" ALIGN=LEFT>" + escapeHtmlText(text) + "</TH>");
        }
        write("</TR>");
        return true;
    }

    void endBlock() {
        if (block_ == Block::Table) write("</TABLE>");
        if (isUnfilled() && !setup_.unfilledClosing.empty())
            write(setup_.unfilledClosing);
        else if (block_ == Block::Monospaced)
            write("</font>");
        block_ = Block::None;
    }

    // Filled text.
    void text(std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) {
            if (!line_.empty() || !paragraphStart()) {
                flushLine();
                write(kBreak);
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
        if (!setup_.plainLineStarts && lineStart(line)) line.erase(0, 1);
        if (newParagraph_ && line_.empty()) {
            indent_ = ownIndent > 0 ? ownIndent : nextIndent_;
            nextIndent_ = 0;
            newParagraph_ = false;
        }
        const bool hyphenated = line.size() > 1 && line.back() == '-' && line[line.size() - 2] != ' ';
        if (hyphenated) line.pop_back();
        appendWords(escapeHtmlText(boxCharsToEntities(line)));
        joinsNext_ = hyphenated;
    }

    bool paragraphStart() const { return newParagraph_; }

    /// "!", "$" and ">" at a line's start; true when the character is taken.
    bool lineStart(const std::string& line) {
        if (line.front() == '>') {
            tabLevel_ = std::max(tabLevel_ - 1, 0);
            return true;
        }
        if (line.front() != '!' && line.front() != '$') return false;
        flushLine();
        if (line.front() == '!') write(kBreak);
        const int level = std::clamp(tabLevel_, 1, static_cast<int>(tabs_.size()));
        nextIndent_ = tabs_.empty() ? indent_ : tabs_[level - 1];
        newParagraph_ = true;
        return true;
    }

    void aligned(std::string_view line) {
        flushLine();
        const bool centred = line.front() == kCentred;
        Word word = wordOf(escapeHtmlText(boxCharsToEntities(line.substr(1))));
        const int free = std::max(width_ - word.width, 0);
        std::string html;
        for (int column = 0; column < margin_ + (centred ? free / 2 : free); ++column) html += kBlank;
        write(html + word.html);
        write(kBreak);
    }

    /// A word of escaped text. An entity stands for one character and is measured as one.
    Word wordOf(std::string_view text) {
        Word word;
        tags_.clearCount();
        int entityExtra = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '&') entityExtra += static_cast<int>(std::min(text.find(';', at), text.size() - 1) - at);
            if (c == '^') {
                word.html += kBlank;
                entityExtra += static_cast<int>(kBlank.size()) - 1;
                continue;
            }
            if (c == '_' && setup_.marksTabStops) {
                tabs_.push_back(lineWidth() + word.width);
                ++tabLevel_;
                continue;
            }
            tags_.append(c, word.html);
        }
        word.width = static_cast<int>(word.html.size() - tags_.tagCharacters()) - entityExtra;
        return word;
    }

    void appendWords(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) appendWord(wordOf(text.substr(at, end - at)));
            at = end + 1;
        }
    }

    void appendWord(Word word) {
        if (joinsNext_ && !line_.empty()) {
            line_.back().html += word.html;
            line_.back().width += word.width;
            joinsNext_ = false;
            return;
        }
        joinsNext_ = false;
        if (!line_.empty() && lineWidth() + 1 + word.width > width_) setup_.justifies ? writeJustified() : flushLine();
        line_.push_back(std::move(word));
    }

    int lineWidth() const {
        int width = margin_ + indent_;
        for (const Word& word : line_) width += word.width + (word.width > 0 ? 1 : 0);
        return std::max(width - 1, 0);
    }

    std::string lineStartHtml() const {
        std::string html;
        for (int column = 0; column < margin_ + indent_; ++column) html += kBlank;
        return html;
    }

    /// The missing columns spread over the gaps from left to right.
    void writeJustified() {
        std::string html = lineStartHtml();
        const int gaps = static_cast<int>(line_.size()) - 1;
        const int missing = std::max(width_ - lineWidth(), 0);
        for (int gap = 0; gap <= gaps; ++gap) {
            html += line_[gap].html;
            if (gap == gaps) break;
            const int extra = (missing * (gap + 1)) / gaps - (missing * gap) / gaps;
            html.append(static_cast<std::size_t>(1 + extra), ' ');
        }
        line_.clear();
        write(html);
    }

    void flushLine() {
        if (line_.empty()) return;
        std::string html = lineStartHtml();
        for (std::size_t at = 0; at < line_.size(); ++at) html += (at > 0 ? " " : "") + line_[at].html;
        line_.clear();
        joinsNext_ = false;
        write(html);
    }

    const HtmlPageSetup& setup_;
    const HtmlLineSink& sink_;
    FormattedLines lines_;
    std::optional<std::string> ahead_;
    AttributeTags tags_;
    std::vector<Word> line_;
    std::vector<int> tabs_;
    std::vector<std::size_t> edges_;
    Block block_ = Block::None;
    int width_;
    int margin_ = 0;
    int indent_ = 0;
    int nextIndent_ = 0;
    int tabLevel_ = 0;
    int headerRows_ = 0;
    bool newParagraph_ = true;
    bool joinsNext_ = false;
    bool firstUnfilled_ = false;
    bool ended_ = false;
};

}  // namespace

std::string htmlLineText(std::string_view text) {
    return withoutControls(escapeHtmlText(boxCharsToEntities(text, LowBytes::AsBlanks)));
}

std::string htmlValueText(std::string_view text) {
    return withoutControls(escapeHtmlChars(boxCharsToEntities(text, LowBytes::AsBlanks)));
}

bool writeHtmlPage(FileBlock& text, const HtmlPageSetup& setup, const HtmlLineSink& sink) {
    return HtmlPageWriter(FormattedLines(text), setup, sink).run();
}

bool writeHtmlPage(std::string_view text, const HtmlPageSetup& setup, const HtmlLineSink& sink) {
    return HtmlPageWriter(FormattedLines(text), setup, sink).run();
}

}  // namespace tuvak::inline utilities
