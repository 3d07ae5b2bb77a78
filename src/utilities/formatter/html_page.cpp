/*
 * Writes formatted text as HTML, one line at a time, into a sink that the caller supplies. The
 * base formatter's run drives the work: it reads the lines and calls the overrides here for
 * anchors, links, blocks, tables and words. Text has its box characters turned into entities and
 * is escaped before attribute tags go in, and control bytes are dropped last, as a line is
 * written. Because tags and entities take more characters than they show, each word carries its
 * width in columns, which is what filling must rely on. Callbacks in the setup can replace the
 * anchors, link targets and topic starts.
 */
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
#include "utilities/formatter/text_formatter.h"

namespace tuvak::inline utilities {
namespace {

// Table rows drop all bytes up to this one, so that they take no column.
constexpr char kLastSwitch = 8;
constexpr char kBoldSwitch = 5;
constexpr int kCellWidthScale = 8;
constexpr int kCellWidthDigits = 5;
constexpr std::string_view kBreak = "<br>";
constexpr std::string_view kBlank = "&nbsp;";
constexpr std::string_view kCaret = "&#94;";
constexpr char kHardBlank = '~';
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
    // The cast matters where char is signed: the bytes of multi-byte characters would be negative
    // there and be dropped as controls.
    for (const char c : toUtf8(html))
        if (static_cast<unsigned char>(c) >= ' ' || c == '\t') text += c;
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Four digits with leading zeros behind a "1": the name of an anchor.
std::string pageAnchorName(int number) {
    // Only the last four digits count: 42 gives "10042".
    std::string digits = std::to_string(number % 10000);
    return "1" + std::string(4 - digits.size(), '0') + digits;
}

// Holds the setup and the sink by reference, so both must outlive the run. Output goes through
// writeLine, apart from the page head, so that the line count stays right.
class HtmlPageWriter final : public TextFormatter {
public:
    HtmlPageWriter(FormattedLines lines, const HtmlPageSetup& setup, const HtmlLineSink& sink)
        : TextFormatter(std::move(lines), rulesOf(setup)), setup_(setup), sink_(sink), tags_(setup.tags) {}

private:
    // Static because it runs while the base is being constructed, before setup_ is bound.
    static FormatterRules rulesOf(const HtmlPageSetup& setup) {
        return {.width = setup.width,
                .allowsIncludes = setup.allowsIncludes,
                .plainLineStarts = setup.plainLineStarts,
                .justifies = setup.justifies,
                .keepsParagraphIndent = true,
                .emptyWordsTakeNoBlank = true,
                .marksParagraphBreaks = true,
                .paragraphsWithoutBlankLines = setup.paragraphsWithoutBlankLines};
    }

    // The head goes straight to the sink: it is neither counted in linesWritten_ nor double
    // spaced.
    void started() override {
        if (setup_.writesHead)
            for (std::string_view line : kHead) sink_(line);
    }

    // The empty line of double spacing is counted too, since indexPlace derives its line number
    // from this count.
    void writeLine(std::string_view html) override {
        sink_(withoutControls(html));
        ++linesWritten_;
        if (!setup_.doubleSpaced) return;
        sink_("");
        ++linesWritten_;
    }

    /// A page has no pages of its own: its lines are counted from its start.
    [[nodiscard]] IndexPlace indexPlace() const override { return {1, linesWritten_ + 1}; }

    void writeBreak() override { writeLine(kBreak); }

    void endPage(std::optional<int> withinLines) override {
        if (setup_.endPage) setup_.endPage(withinLines);
    }

    [[nodiscard]] std::string blanks(int count) const override {
        std::string html;
        for (int column = 0; column < count; ++column) html += kBlank;
        return html;
    }

    // The heading text comes from the line after the anchor, if that begins with "/h," and the
    // number is not 0. Otherwise that line stays unread and the heading is written empty. When
    // startsTopic answers true, the callback has taken over the heading and nothing is written
    // here.
    void headingAnchor(int number) override {
        // Words still waiting belong before the heading, and before any page that startsTopic
        // switches to.
        flushLine();
        std::string heading;
        if (const std::string* next = peekLine(); number != 0 && next && next->starts_with("/h,")) {
            const bool started = setup_.startsTopic && setup_.startsTopic(number, *next);
            // The text is copied before the drop, because next points to the peeked line.
            heading = escapeHtmlText(boxCharsToEntities(next->substr(3), LowBytes::AsBlanks));
            dropPeekedLine();
            if (started) return skipBoldLine();
        }
        const std::string name = setup_.anchorName ? setup_.anchorName(number) : pageAnchorName(number);
        writeLine("<A NAME=\"" + name + "\"></A><h3>" + heading + "</h3>");
        skipBoldLine();
    }

    // Drops the line behind a heading if it begins with the bold switch, whatever else it holds;
    // any other line stays to be read.
    void skipBoldLine() {
        if (const std::string* next = peekLine(); next && next->starts_with(kBoldSwitch)) dropPeekedLine();
    }

    void targetAnchor(int number, std::string_view line) override {
        std::string html =
            setup_.targetAnchor ? setup_.targetAnchor(number, line) : "<A NAME=\"" + pageAnchorName(number) + "\"></A>";
        // Width 0 lets the anchor travel with the filled text without taking columns. An empty
        // answer from the callback means that no anchor is wanted here.
        if (!html.empty()) pushWord({std::move(html), 0});
    }

    /// A link line is never printed; one without a number or its "<" writes nothing.
    bool linkLine(std::string_view line) override {
        const auto link = parseLinkLine(line);
        if (!link || link->number == 0) return true;
        // Flushed only once the link is known to be valid, so an ignored link line does not break
        // the paragraph around it.
        flushLine();
        const std::string text = escapeHtmlText(boxCharsToEntities(link->text, LowBytes::AsBlanks));
        const std::string target =
            setup_.linkTarget ? setup_.linkTarget(link->number) : "#" + pageAnchorName(link->number);
        writeLine("<a href=\"" + target + "\">" + text + "</a><BR>");
        return true;
    }

    // An opening given in the setup replaces the font tag for monospaced blocks as well.
    // blockClosed tests the same conditions, so change both together or the tags will not pair.
    void blockOpened(Block kind, std::string_view directive) override {
        if (kind == Block::Table) return beginTable(directive);
        firstUnfilled_ = true;
        if (!setup_.unfilledOpening.empty()) {
            writeLine(kBreak);
            writeLine(setup_.unfilledOpening);
            return;
        }
        if (kind == Block::Monospaced) writeLine(R"(<font face="Courier New" size=3>)");
        writeLine(kBreak);
    }

    void blockClosed(Block kind) override {
        if (kind == Block::Table) return writeLine("</TABLE>");
        if (!setup_.unfilledClosing.empty())
            writeLine(setup_.unfilledClosing);
        else if (kind == Block::Monospaced)
            writeLine("</font>");
    }

    void unfilledLine(std::string_view line) override {
        std::string text = escapeHtmlText(boxCharsToEntities(line), Blanks::NonBreaking);
        // A fresh tag state for each line keeps these lines apart from tags_, which serves the
        // filled text.
        AttributeTags tags(setup_.tags);
        // The break stands before a line rather than behind it; the first line goes without, as
        // blockOpened has just written one.
        std::string html = firstUnfilled_ ? "" : std::string(kBreak);
        firstUnfilled_ = false;
        html += blanks(margin_);
        for (const char c : text) {
            // In other blocks the tilde is kept as a character.
            if (c == '~' && block_ == Block::Unfilled)
                html += kBlank;
            else
                tags.append(c, html);
        }
        writeLine(html);
    }

    // Takes the column edges from the directive, from its third character to the first blank. Each
    // byte that is not one of the two filler bytes is a divider, and the next cell starts behind
    // it. A single divider at position 5 gives the edges 1 and 6, hence one cell over row
    // positions 1 to 4.
    void beginTable(std::string_view line) {
        edges_ = {1};
        const std::size_t end = std::min(line.find(' ', 2), line.size());
        for (std::size_t at = 2; at < end; ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            if (c != 0xF8 && c != 0xB7) edges_.push_back(at + 1);
        }
        // A digit in fourth and last place sets the number of header rows, and 0 gives none;
        // otherwise there is one.
        headerRows_ = line.size() == 4 && isDigit(line[3]) ? line[3] - '0' : 1;
        writeLine(kBreak);
        writeLine(R"(<TABLE BORDER BGCOLOR="ivory">)");
    }

    /// False for a line that is neither a row nor a rule line of the table.
    bool tableLine(std::string_view raw) override {
        if (raw.empty()) return false;
        const auto first = static_cast<unsigned char>(raw[0]);
        // Rule lines are used up without output, since the HTML table draws its own borders.
        if (first == 0xC2 || first == 0xD8 || first == 0xB2 || first == 0xAF || first == 0xBC) return true;
        if (first != 0xC7 && first != 0xB0) return false;
        std::string row;
        // Attribute codes and switches must go before the row is cut, or the cells would shift
        // against the edges.
        for (std::size_t at = 0; at < raw.size(); at += isAttributeCodeAt(raw, at) ? kAttributeCodeSize : 1)
            if (!isAttributeCodeAt(raw, at) && static_cast<unsigned char>(raw[at]) > kLastSwitch) row += raw[at];
        // The old value is tested, so with 1 just the first row is coloured; later rows count on
        // below 0.
        writeLine(headerRows_-- > 0 ? R"(<TR BGCOLOR="deepskyblue">)" : "<TR>");
        for (std::size_t cell = 0; cell + 1 < edges_.size(); ++cell) {
            // A row shorter than the directive gives empty cells, where an unclamped start would
            // make substr throw.
            const std::size_t from = std::min(edges_[cell], row.size());
            const std::size_t width = edges_[cell + 1] - edges_[cell];
            // One less than the distance between edges leaves out the divider.
            std::string text = boxCharsToEntities(row.substr(from, width - 1), LowBytes::AsBlanks);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            std::string digits = std::to_string(width * kCellWidthScale);
            // Pads to five digits: a width of 5 gives 40 and is written as 00040.
            digits.insert(0, kCellWidthDigits - std::min<std::size_t>(digits.size(), kCellWidthDigits), '0');
            writeLine("<TH style=\"width: " + digits + "\" ALIGN=LEFT>" + escapeHtmlText(text) + "</TH>");
        }
        writeLine("</TR>");
        return true;
    }

    // Splits at blanks after escaping, because wordOf expects escaped text. Runs of blanks give no
    // empty words.
    void appendText(std::string_view line) override {
        const std::string text = escapeHtmlText(boxCharsToEntities(line));
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) appendWord(wordOf(std::string_view(text).substr(at, end - at)));
            at = end + 1;
        }
    }

    // The whole text becomes one word, so its inner blanks survive, unlike in appendText.
    [[nodiscard]] Word alignedText(std::string_view text) override {
        return wordOf(escapeHtmlText(boxCharsToEntities(text)));
    }

    void alignedWritten() override { writeLine(kBreak); }

    /// A word of escaped text. An entity stands for one character and is measured as one. "~" is a blank that joins
    /// words; behind a backslash it stands for itself, and so does "^", which else marks a tab fill for the walk.
    Word wordOf(std::string_view text) {
        Word word;
        // Restarts the count of tag characters for this word; tags_ itself lives on from word to
        // word.
        tags_.clearCount();
        int entityExtra = 0;
        const auto entity = [&](std::string_view reference) {
            word.text += reference;
            entityExtra += static_cast<int>(reference.size()) - 1;
        };
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            // Adds all but one character of an entity; the characters themselves are still copied
            // one by one below.
            if (c == '&') entityExtra += static_cast<int>(std::min(text.find(';', at), text.size() - 1) - at);
            if (c == '\\' && at + 1 < text.size() && (text[at + 1] == kHardBlank || text[at + 1] == kTabMark)) {
                if (text[++at] == kHardBlank)
                    word.text += kHardBlank;
                else
                    entity(kCaret);
                continue;
            }
            if (c == kHardBlank) {
                entity(kBlank);
                continue;
            }
            // The underscore is a mark here: it registers a tab stop and is not printed.
            if (c == '_' && setup_.marksTabStops) {
                tabs_.push_back(lineWidth() + word.width);
                ++tabLevel_;
                continue;
            }
            tags_.append(c, word.text);
        }
        // For "a~b" the text holds 8 characters, 5 of them extra for the blank's entity, which
        // leaves a width of 3.
        word.width = static_cast<int>(word.text.size() - tags_.tagCharacters()) - entityExtra;
        return word;
    }

    /// The place of the first mark outside tags, and its column; an entity takes one.
    [[nodiscard]] std::optional<MarkPlace> findMark(std::string_view text, char mark) const override {
        int column = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '<') {
                at = std::min(text.find('>', at), text.size());
                continue;
            }
            // With "a", a four-character entity and then the mark, the place is 5 and the column
            // 2.
            if (text[at] == mark) return MarkPlace{at, column};
            if (text[at] == '&') at = std::min(text.find(';', at), text.size());
            ++column;
        }
        return std::nullopt;
    }

    // Gives one underscore for each visible column and leaves out the tags, so the rule is as wide
    // as the word.
    [[nodiscard]] std::string underlined(const Word& word) const override {
        const std::string_view text = word.text;
        std::string rule;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '<') {
                at = std::min(text.find('>', at), text.size());
                continue;
            }
            // Tested before other entities, so that joining blanks stay blank instead of being
            // underlined.
            if (text.substr(at).starts_with(kBlank)) {
                rule += kBlank;
                at += kBlank.size() - 1;
                continue;
            }
            if (text[at] == '&') at = std::min(text.find(';', at), text.size());
            rule += '_';
        }
        return rule;
    }

    const HtmlPageSetup& setup_;
    const HtmlLineSink& sink_;
    AttributeTags tags_;
    // Start positions of the cells, then the end of the last; cell i runs from edge i to two
    // before edge i + 1.
    std::vector<std::size_t> edges_;
    int headerRows_ = 0;
    int linesWritten_ = 0;
    bool firstUnfilled_ = false;
};

}  // namespace

std::string htmlLineText(std::string_view text) {
    return withoutControls(escapeHtmlText(boxCharsToEntities(text, LowBytes::AsBlanks)));
}

// Differs from htmlLineText in the escaping alone; the help project puts the result inside quoted
// attribute values.
std::string htmlValueText(std::string_view text) {
    return withoutControls(escapeHtmlChars(boxCharsToEntities(text, LowBytes::AsBlanks)));
}

// Reads on from where the block stands. Nothing here rewinds it, so a block that was already read
// through must be opened again first, as the help project does between its passes.
bool writeHtmlPage(FileBlock& text, const HtmlPageSetup& setup, const HtmlLineSink& sink) {
    return HtmlPageWriter(FormattedLines(text), setup, sink).run();
}

// The text is viewed, not copied, which is enough because the run ends within this call.
bool writeHtmlPage(std::string_view text, const HtmlPageSetup& setup, const HtmlLineSink& sink) {
    return HtmlPageWriter(FormattedLines(text), setup, sink).run();
}

}  // namespace tuvak::inline utilities
