#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/files/file_block.h"
#include "runtime/files/file_operations.h"
#include "utilities/formatter/formatted_lines.h"

// The formatting language, read once for every output: paragraphs filled to a width, directives on lines of their
// own ("/" and a letter), line starts, tab stops, unfilled blocks, tables, anchors and links. An output says how a
// word, a line, a block and a hypertext line are written; the walk, the measures and the breaking are here.

namespace tuvak::inline utilities {

/// An anchor line: ">>>", three or four digits, then "<<<" for a heading or ">>>" for a target.
struct AnchorLine {
    int number = 0;
    bool isHeading = false;
};
[[nodiscard]] std::optional<AnchorLine> parseAnchorLine(std::string_view line);

/// A link line: "<000>", digits, "<", blanks and the text that stands for the link.
struct LinkLine {
    int number = 0;
    std::string_view text;
};
[[nodiscard]] std::optional<LinkLine> parseLinkLine(std::string_view line);

/// In a text line: the next column is the next tab stop to the right.
inline constexpr char kTabMark = '^';
/// Inside a text line: the rest of the line ends at the line's width.
inline constexpr char kFillMark = 0x18;

/// True for a line that begins "<000>" not followed by ",": a link line, well formed or not.
[[nodiscard]] bool looksLikeLinkLine(std::string_view line);

/// What the outputs differ in besides their hooks.
struct FormatterRules {
    int width = 0;                 ///< columns of a filled line
    bool allowsIncludes = true;    ///< "/i" names a file whose text stands in its place
    bool plainLineStarts = false;  ///< "!", "$" and ">" at a line's start are ordinary characters
    bool justifies = true;         ///< filled lines are spread to the full width
    /// The first line's indentation holds for the rest of its paragraph; else the next lines start at the margin.
    bool keepsParagraphIndent = false;
    /// A word that takes no columns (a tag or an anchor alone) is measured without the blank after it.
    bool emptyWordsTakeNoBlank = false;
    /// "/o" ends the line it breaks with a line end of its own (`writeBreak`).
    bool marksParagraphBreaks = false;
    /// "/o" leaves no empty lines before the paragraph it starts.
    bool paragraphsWithoutBlankLines = false;
};

/// The number right-aligned in `width` characters, blank-padded; a longer one whole.
[[nodiscard]] std::string rightAligned(int number, std::size_t width);

/// A file that a formatter writes beside its output: the bytes as the text holds them. It takes its name when it is
/// whole; one that an error or an abort broke off is removed.
class DataFile {
public:
    explicit DataFile(std::string_view name);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    void write(std::string_view bytes);

private:
    WorkFile work_;
    bool open_ = false;
    int unwinding_ = std::uncaught_exceptions();
};

class TextFormatter {
public:
    TextFormatter(FormattedLines lines, const FormatterRules& rules);
    virtual ~TextFormatter() = default;
    TextFormatter(const TextFormatter&) = delete;
    TextFormatter& operator=(const TextFormatter&) = delete;

    /// Formats the whole text and the files it includes. False when an include did not open or an output gave up.
    [[nodiscard]] bool run();

protected:
    enum class Block { None, Unfilled, Monospaced, Table };

    /// A word as the output writes it, and the columns it takes.
    struct Word {
        std::string text;
        int width = 0;
    };

    // What each output writes.
    virtual void writeLine(std::string_view text) = 0;
    /// A line end of its own: an empty line, or what stands for one.
    virtual void writeBreak() = 0;
    /// Blanks at a line's start.
    [[nodiscard]] virtual std::string blanks(int count) const = 0;
    /// Splits a text line into words and hands each to `appendWord`.
    virtual void appendText(std::string_view line) = 0;
    /// The text of a centred or right-aligned line, measured.
    [[nodiscard]] virtual Word alignedText(std::string_view text) = 0;
    virtual void unfilledLine(std::string_view line) = 0;
    struct MarkPlace {
        std::size_t offset = 0;
        int column = 0;  ///< within the word; a mark takes one
    };
    /// Where the first `mark` of a word's text stands, outside what takes no columns.
    [[nodiscard]] virtual std::optional<MarkPlace> findMark(std::string_view text, char mark) const = 0;
    /// The word with each of its characters but the blanks as "_".
    [[nodiscard]] virtual std::string underlined(const Word& word) const = 0;

    // Optional steps; by default they do nothing.
    virtual void started() {}
    virtual void finished() {}
    /// The line as the formatter reads it.
    [[nodiscard]] virtual std::string prepared(std::string line) { return line; }
    virtual void blockOpened(Block /*kind*/, std::string_view /*directive*/) {}
    virtual void blockClosed(Block /*kind*/) {}
    /// True when the line belongs to the open table and was written.
    [[nodiscard]] virtual bool tableLine(std::string_view /*line*/) { return false; }
    virtual void headingAnchor(int /*number*/) {}
    virtual void targetAnchor(int /*number*/, std::string_view /*line*/) {}
    /// True when the line was taken as a link.
    [[nodiscard]] virtual bool linkLine(std::string_view /*line*/) { return false; }
    /// "/h": nothing when the run is to end.
    [[nodiscard]] virtual std::optional<bool> headingDirective(std::string_view line);
    virtual void alignedWritten() {}
    /// "/s": the page ends; with a number of lines only when no more are left on it.
    virtual void endPage(std::optional<int> /*withinLines*/) {}
    struct IndexPlace {
        int page = 1;
        int line = 1;
    };
    /// Where the line being formatted is written, for its index records.
    [[nodiscard]] virtual IndexPlace indexPlace() const = 0;
    /// Called before a word takes its place in the line.
    virtual void placing(Word& /*word*/) {}
    /// The word broken where it overflows at the column `start`: the part that stays and the rest.
    [[nodiscard]] virtual std::optional<std::pair<Word, Word>> hyphenation(const Word& /*word*/, int /*start*/) const {
        return std::nullopt;
    }

    // For the outputs.
    [[nodiscard]] const std::string* peekLine();
    void dropPeekedLine() { ahead_.reset(); }
    void appendWord(Word word);
    /// Puts a word in the line without measuring it against the width.
    void pushWord(Word word) { words_.push_back(std::move(word)); }
    /// Writes the pending line as it stands.
    void flushLine();
    [[nodiscard]] int lineWidth() const;
    [[nodiscard]] bool inUnfilledBlock() const { return block_ == Block::Unfilled || block_ == Block::Monospaced; }

    const FormatterRules rules_;
    std::vector<int> tabs_;
    Block block_ = Block::None;
    int width_;
    int margin_ = 0;
    int tabLevel_ = 0;

private:
    [[nodiscard]] bool readLine(std::string& line);
    [[nodiscard]] bool process(std::string line);
    [[nodiscard]] bool include(std::string_view line);
    [[nodiscard]] bool hypertext(std::string_view line);
    [[nodiscard]] std::optional<bool> directive(std::string_view line);
    void openBlock(Block kind, std::string_view directive);
    /// Closes the open block, if any.
    void endBlock();
    void endFile();
    void setFrame(std::string_view line);
    void paragraphBreak(std::string_view line);
    /// The empty lines that "/o" left for the next line, unless `dropped`.
    void pendingBlankLines(bool dropped = false);
    void lineEnds(std::string_view line);
    void pageEnd(std::string_view line);
    void setTabs(std::string_view line);
    void underline();
    void text(std::string line);
    bool lineStart(std::string_view line);
    void aligned(std::string_view line);
    void breakLine();
    void takeMarkers(std::string& line);
    void place(Word word);
    [[nodiscard]] bool holdsMark(const Word& word, char mark) const { return findMark(word.text, mark).has_value(); }
    /// Puts `columns` blanks in the place of the word's first `mark`.
    void fillMark(Word& word, char mark, int columns) const;
    [[nodiscard]] int tabFill(int column) const;
    [[nodiscard]] Word withTabs(Word word, int start) const;
    /// Fills the line's first fill mark with `columns` blanks.
    void settleFill(int columns);
    [[nodiscard]] static bool isDirective(std::string_view line, char name);
    void writeJustified();
    void lineWritten();

    FormattedLines lines_;
    std::optional<std::string> ahead_;
    std::vector<Word> words_;
    std::optional<DataFile> index_;
    std::optional<std::size_t> fillWord_;  ///< the word of the pending line that holds its fill mark
    int indent_ = 0;
    int nextIndent_ = 0;
    std::optional<int> hangingIndent_;
    int blankLines_ = 0;
    bool newParagraph_ = true;
    bool joinsNext_ = false;
    bool ended_ = false;
};

}  // namespace tuvak::inline utilities
