/*
 * Turns marked-up source lines into finished output lines. run() pulls lines through readLine()
 * and prepared(), and process() sorts each one into table row, include, anchor or link, slash
 * directive, or text. Text gathers as words in words_, the pending line, which appendWord() breaks
 * at width_ and flushLine() or writeJustified() write out. Directives that change the layout flush
 * that line first, so it is still written with the old margin, indentation and tabs. Empty lines
 * asked for by "/o" are only counted in blankLines_ and written or dropped when the next line
 * shows which applies. Keywords marked for the index go to a data file of their own, created at
 * the first one.
 */
#include "utilities/formatter/text_formatter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>
#include <utility>

#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"

namespace tuvak::inline utilities {
namespace {

constexpr char kCentred = 0x17;
// The same byte has two meanings: first on a line it right-aligns that line, further on it is the
// fill mark that settleFill() widens.
constexpr char kRightAligned = kFillMark;
constexpr char kNewParagraph = 0x19;
constexpr std::string_view kLinkMark = "<000>";
// Both ends are offsets into the line, counted with the leading ">>>": the number takes offsets 3
// to 5 or 3 to 6, so it has three or four digits.
constexpr std::size_t kAnchorDigitsEnd = 7;
constexpr std::size_t kAnchorShortestEnd = 6;
constexpr char kIndexMarker = 0x16;
constexpr std::string_view kIndexFile = "rejst.dat";
constexpr std::size_t kKeywordWidth = 5;
constexpr std::size_t kPageWidth = 4;
constexpr std::size_t kLineWidth = 3;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Takes the blanks off a line's start, each tab among them standing for eight, and gives their count.
int takeLeadingBlanks(std::string& line) {
    constexpr int kTabBlanks = 8;
    int count = 0;
    std::size_t at = 0;
    for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at) count += line[at] == '\t' ? kTabBlanks : 1;
    line.erase(0, at);
    return count;
}

/// The columns that large text adds to a line: its characters are twice as wide, between two bytes 6 or 7.
int largeTextExtra(std::string_view line) {
    constexpr char kLarge = 6;
    constexpr char kLargeUnderlined = 7;
    bool large = false;
    int extra = 0;
    // Stepping by codedSizeAt() counts a coded character of several bytes once. Either of the two
    // bytes ends what the other began: byte 6, "AB", byte 6, "c" gives 2.
    for (std::size_t at = 0; at < line.size(); at += codedSizeAt(line, at)) {
        if (isAttributeCodeAt(line, at)) continue;
        if (line[at] == kLarge || line[at] == kLargeUnderlined)
            large = !large;
        else if (large && static_cast<unsigned char>(line[at]) >= ' ')
            ++extra;
    }
    return extra;
}

}  // namespace

// ">>>012<<<" gives number 12 as a heading, ">>>0123>>>" gives 123 as a plain target. With two
// digits or five the line is no anchor and nothing is returned.
std::optional<AnchorLine> parseAnchorLine(std::string_view line) {
    if (!line.starts_with(">>>")) return std::nullopt;
    std::size_t at = 3;
    while (at < line.size() && at < kAnchorDigitsEnd && isDigit(line[at])) ++at;
    if (at < kAnchorShortestEnd || at + 3 > line.size()) return std::nullopt;
    const std::string_view mark = line.substr(at, 3);
    if (mark != "<<<" && mark != ">>>") return std::nullopt;
    // std::stoi can neither throw nor overflow here, since the checks above leave three or four
    // digits.
    return AnchorLine{std::stoi(std::string(line.substr(3, at - 3))), mark == "<<<"};
}

// A comma right after the mark rules the link out, so such a line goes on to be handled as a
// directive or text.
bool looksLikeLinkLine(std::string_view line) {
    return line.starts_with(kLinkMark) && !(line.size() > kLinkMark.size() && line[kLinkMark.size()] == ',');
}

// "<000>12<  Pumps" gives number 12 and the text "Pumps". At least one digit and the closing "<"
// are required.
std::optional<LinkLine> parseLinkLine(std::string_view line) {
    if (!looksLikeLinkLine(line)) return std::nullopt;
    std::size_t at = kLinkMark.size();
    while (at < line.size() && isDigit(line[at])) ++at;
    if (at == kLinkMark.size() || at >= line.size() || line[at] != '<') return std::nullopt;
    // More digits than a number holds name no anchor: the line is no link.
    int number = 0;
    const std::string_view digits = line.substr(kLinkMark.size(), at - kLinkMark.size());
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc{}) return std::nullopt;
    std::size_t text = at + 1;
    while (text < line.size() && line[text] == ' ') ++text;
    return LinkLine{number, line.substr(text)};
}

std::string rightAligned(int number, std::size_t width) {
    std::string digits = std::to_string(number);
    // The std::min keeps the unsigned subtraction from wrapping. A number wider than the field is
    // not cut, so it makes the result longer than width.
    return std::string(width - std::min(width, digits.size()), ' ') + digits;
}

DataFile::DataFile(std::string_view name) { open_ = work_.openText(name); }

DataFile::~DataFile() {
    // The file is committed only if it opened, no write failed, the run was not aborted and no
    // further exception is under way since unwinding_ was taken. A destructor has no way to return
    // the result of the commit, so it is discarded.
    if (open_ && !aborted() && std::uncaught_exceptions() == unwinding_) std::ignore = work_.commit();
}

void DataFile::write(std::string_view bytes) {
    // The result of the write becomes the new open_: after one failure later writes are skipped
    // and the destructor does not commit.
    if (open_) open_ = files::write(work_.file(), bytes);
}

TextFormatter::TextFormatter(FormattedLines lines, const FormatterRules& rules)
    : rules_(rules), width_(std::max(rules.width, 1)), lines_(std::move(lines)) {}

// Returns false only when process() refuses a line; the pending line is then still written, but
// endBlock() and finished() are not called. An abort, the end of the input and a "/k" that leaves
// the last file all take the regular ending.
bool TextFormatter::run() {
    started();
    std::string line;
    while (!aborted() && !ended_ && readLine(line)) {
        if (!process(prepared(std::move(line)))) {
            flushLine();
            return false;
        }
    }
    endBlock();
    flushLine();
    finished();
    return true;
}

// A line that peekLine() has fetched must be handed out first, or it would be lost or come out of
// order.
bool TextFormatter::readLine(std::string& line) {
    if (ahead_) {
        line = std::move(*ahead_);
        ahead_.reset();
        return true;
    }
    return lines_.next(line);
}

// Fetches at most one line ahead, so repeated calls give the same line. The pointer is good only
// until the next readLine(), and the line has not been through prepared() yet.
const std::string* TextFormatter::peekLine() {
    if (!ahead_) {
        std::string line;
        if (!lines_.next(line)) return nullptr;
        ahead_ = std::move(line);
    }
    return &*ahead_;
}

// Only the first letter after the slash counts, in either case; `name` has to be given in lower
// case.
bool TextFormatter::isDirective(std::string_view line, char name) {
    return line.size() >= 2 && line[0] == '/' && std::tolower(static_cast<unsigned char>(line[1])) == name;
}

bool TextFormatter::process(std::string line) {
    if (block_ == Block::Table) {
        // The first line that tableLine() refuses closes the table. If it is "/a" it has done its
        // work and is used up; any other line is handled below like one outside a table.
        if (tableLine(line)) return true;
        endBlock();
        if (isDirective(line, 'a')) return true;
    }
    // This test is for the small letter only. "/I", or "/i" where includes are not allowed,
    // reaches directive(), which does not know it, and is printed as text.
    if (line.starts_with("/i") && rules_.allowsIncludes) return include(line);
    if (line.size() > 3 && hypertext(line)) return true;
    if (line.size() >= 2 && line[0] == '/') {
        const auto handled = directive(line);
        if (!handled) return false;
        if (*handled) return true;
    }
    // Markers must be gone before the line is laid out, or their bytes and keywords would be
    // printed and measured.
    takeMarkers(line);
    if (inUnfilledBlock())
        unfilledLine(line);
    else
        text(std::move(line));
    return true;
}

bool TextFormatter::include(std::string_view line) {
    // Skips the command and one separator, whatever that is: "/i part.txt" is read from offset 3,
    // "/in part.txt" from offset 4, and both give "part.txt".
    const std::size_t start = line.size() > 2 && (line[2] == 'n' || line[2] == 'x') ? 4 : 3;
    std::string_view name = start < line.size() ? line.substr(start) : std::string_view();
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (lines_.include(name)) return true;
    // An include that fails ends the whole run: false goes back through process() to run().
    ended_ = true;
    return false;
}

// Anchors, links and paragraph marks: none of these lines is printed as it stands.
bool TextFormatter::hypertext(std::string_view line) {
    // A heading and a link are lines of their own: the empty lines that "/o" left come before them.
    if (const auto anchor = parseAnchorLine(line)) {
        if (anchor->isHeading) {
            pendingBlankLines();
            headingAnchor(anchor->number);
        } else {
            // Unlike a heading or link, a target leaves the counted empty lines pending, so they
            // still come before the next text.
            targetAnchor(anchor->number, line);
        }
        return true;
    }
    if (looksLikeLinkLine(line)) {
        pendingBlankLines();
        // When linkLine() returns false the line is not taken, and process() goes on to treat it
        // as a directive or text.
        return linkLine(line);
    }
    if (line.starts_with("<<<")) {
        flushLine();
        newParagraph_ = true;
        return true;
    }
    return false;
}

std::optional<bool> TextFormatter::headingDirective(std::string_view /*line*/) {
    flushLine();
    return true;
}

/// True when the line was a directive, false when it is text after all; nothing when the run is to end.
std::optional<bool> TextFormatter::directive(std::string_view line) {
    // Only the character after the slash chooses the directive, so a text line starting with "/t"
    // or "/s" is taken as one whatever follows.
    switch (std::tolower(static_cast<unsigned char>(line[1]))) {
        case 'a': endBlock(); break;
        case 'b': flushLine(); break;
        case 's': pageEnd(line); break;
        case 'h': return headingDirective(line);
        case 'f': setFrame(line); break;
        case 'k': endFile(); break;
        case 'n': openBlock(Block::Unfilled, line); break;
        case 'x': openBlock(Block::Monospaced, line); break;
        case 'u': openBlock(Block::Table, line); break;
        case 'o': paragraphBreak(line); break;
        case 'p': underline(); break;
        case 'r': lineEnds(line); break;
        case 't': setTabs(line); break;
        default: return false;
    }
    return true;
}

/// Takes out each marker byte with its keyword and blank, and writes an index record of 14 bytes for the line: the
/// keyword in five columns, a blank, the page in four, a blank and the line in three.
void TextFormatter::takeMarkers(std::string& line) {
    // The search resumes at the same offset because the erase has moved the rest of the line
    // there. From "see", a blank, the marker and "Engines here" the keyword is cut to "Engin" and
    // "see here" remains.
    for (std::size_t at = line.find(kIndexMarker); at != std::string::npos; at = line.find(kIndexMarker, at)) {
        const std::size_t end = std::min(line.find(' ', at + 1), line.size());
        std::string record = line.substr(at + 1, std::min(end - at - 1, kKeywordWidth));
        line.erase(at, std::min(end + 1, line.size()) - at);
        if (!index_) index_.emplace(kIndexFile);
        const IndexPlace place = indexPlace();
        record.resize(kKeywordWidth, ' ');
        index_->write(record + " " + rightAligned(place.page, kPageWidth) + " " + rightAligned(place.line, kLineWidth));
    }
}

void TextFormatter::openBlock(Block kind, std::string_view directive) {
    flushLine();
    endBlock();
    // The counted empty lines are written before block_ changes, so they belong to what precedes
    // the block.
    pendingBlankLines();
    block_ = kind;
    blockOpened(kind, directive);
}

void TextFormatter::endBlock() {
    if (block_ == Block::None) return;
    // The hook runs while block_ still names the block being closed.
    blockClosed(block_);
    block_ = Block::None;
}

void TextFormatter::endFile() {
    flushLine();
    // With no file left to return to, the run ends in the regular way, unlike after a failed
    // include.
    if (!lines_.leave()) ended_ = true;
}

void TextFormatter::setFrame(std::string_view line) {
    // "/f,5,60" sets margin 5 and width 60. A width that is missing or 0 leaves the old one in
    // force.
    flushLine();
    std::size_t at = 3;
    margin_ = parseDirectiveNumber(line, at);
    if (const int width = parseDirectiveNumber(line, at); width > 0) width_ = width;
}

/// "/o", "/o,indent" or "/o,indent,lines": the next line starts a paragraph, indented and after empty lines (one when
/// not given). A line with an indentation of its own keeps it and comes without them.
void TextFormatter::paragraphBreak(std::string_view line) {
    flushLine();
    if (rules_.marksParagraphBreaks) writeBreak();
    tabLevel_ = 0;
    nextIndent_ = 0;
    int lines = 1;
    if (line.size() > 2 && line[2] == ',') {
        std::size_t at = 3;
        nextIndent_ = parseDirectiveNumber(line, at);
        // The digit test tells a count left out from a count of 0: "/o,5" keeps one empty line,
        // "/o,5,0" asks for none and "/o,5,2" for two.
        if (at < line.size() && isDigit(line[at])) lines = parseDirectiveNumber(line, at);
    }
    blankLines_ = rules_.paragraphsWithoutBlankLines ? 0 : lines;
    newParagraph_ = true;
}

void TextFormatter::pendingBlankLines(bool dropped) {
    // The count is cleared even when the lines are dropped, so one "/o" can never take effect
    // twice.
    const int lines = std::exchange(blankLines_, 0);
    if (dropped) return;
    for (int blank = 0; blank < lines; ++blank) writeLine("");
}

void TextFormatter::lineEnds(std::string_view line) {
    std::size_t at = line.size() > 2 && line[2] == ',' ? 3 : 2;
    // "/r" and "/r,0" both give one line end, "/r,3" gives three.
    const int count = std::max(parseDirectiveNumber(line, at), 1);
    flushLine();
    pendingBlankLines();
    for (int end = 0; end < count; ++end) writeBreak();
}

void TextFormatter::pageEnd(std::string_view line) {
    flushLine();
    // Stays empty for a plain "/s", so endPage() can tell that from "/s,0".
    std::optional<int> within;
    if (std::size_t at = 3; line.size() > 2 && line[2] == ',') within = parseDirectiveNumber(line, at);
    endPage(within);
}

// "/t,2,10,20" sets tab level 2 and stops at columns 10 and 20, kept from zero as 9 and 19; "/t-"
// only clears them. The loop ends once parseDirectiveNumber() has moved `at` beyond the line's
// end.
void TextFormatter::setTabs(std::string_view line) {
    flushLine();
    tabs_.clear();
    tabLevel_ = 0;
    if (line.size() > 2 && line[2] == '-') return;
    std::size_t at = 3;
    tabLevel_ = parseDirectiveNumber(line, at);
    while (at <= line.size())
        if (const int column = parseDirectiveNumber(line, at); column > 0) tabs_.push_back(column - 1);
}

/// The pending line, then the same line with its characters but the blanks as "_": a rule under each word.
void TextFormatter::underline() {
    if (words_.empty()) return;
    // Fill marks are settled and the rule is built before flushLine(), which empties words_ and
    // may change indent_; afterwards the rule could no longer match the line.
    settleFill(0);
    std::string rule = blanks(margin_ + indent_);
    for (std::size_t at = 0; at < words_.size(); ++at) {
        if (at > 0) rule += ' ';
        rule += underlined(words_[at]);
    }
    flushLine();
    writeLine(rule);
}

void TextFormatter::text(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) {
        // A run of empty lines gives a single break: the first sets newParagraph_, and the next
        // ones find it set with no words pending.
        if (!words_.empty() || !newParagraph_) {
            flushLine();
            writeBreak();
        }
        newParagraph_ = true;
        return;
    }
    const int ownIndent = takeLeadingBlanks(line);
    pendingBlankLines(ownIndent > 0);
    if (line.front() == kCentred || line.front() == kRightAligned) return aligned(line);
    if (line.front() == kNewParagraph) {
        flushLine();
        newParagraph_ = true;
        line.erase(0, 1);
    }
    // This has to come before the paragraph test below, because "!" and "$" set newParagraph_ and
    // nextIndent_ for this very line.
    if (!line.empty() && !rules_.plainLineStarts && lineStart(line)) line.erase(0, 1);
    if (newParagraph_ && words_.empty()) {
        // The line's own blanks win over the indentation from "/o" or a tab. For a line indented
        // by 2 followed by one indented by 5, the paragraph starts at 2 and goes on at 5.
        indent_ = ownIndent > 0 ? ownIndent : nextIndent_;
        hangingIndent_.reset();
        // A next line indented deeper than this one gives the indentation of the paragraph's further lines.
        if (const std::string* next = peekLine()) {
            std::string ahead = *next;
            if (const int nextIndent = takeLeadingBlanks(ahead); nextIndent > ownIndent && !ahead.empty())
                hangingIndent_ = nextIndent;
        }
        nextIndent_ = 0;
        newParagraph_ = false;
    }
    // A word broken at the line's end with a hyphen goes on, whole, on the next line.
    const bool hyphenated = line.size() > 1 && line.back() == '-' && line[line.size() - 2] != ' ';
    if (hyphenated) line.pop_back();
    appendText(line);
    // The text after the fill mark is pushed to the right edge. The mark itself counts as one
    // column, hence the + 1: at width 60 and line width 40 it becomes 21 blanks, and the line is
    // 60 wide.
    if (fillWord_) settleFill(std::max(width_ - lineWidth(), 0) + 1);
    // Set only after appendText(), since appendWord() clears the flag; it is meant for the first
    // word of the next line. "exam-" and "ple" become "example".
    joinsNext_ = hyphenated;
}

/// "!", "$" and ">" at a line's start; true when the character is taken.
bool TextFormatter::lineStart(std::string_view line) {
    // ">" only steps the tab level back and lets the paragraph run on; "!" and "$" start a new
    // line, "!" with a break before it.
    if (line.front() == '>') {
        tabLevel_ = std::max(tabLevel_ - 1, 0);
        return true;
    }
    if (line.front() != '!' && line.front() != '$') return false;
    flushLine();
    if (line.front() == '!') writeBreak();
    // Levels count from 1 and are held within the stops given: with stops 9 and 19, level 2 or
    // more indents by 19, level 0 or 1 by 9. Without stops the current indentation stays.
    const int level = std::clamp(tabLevel_, 1, std::max(static_cast<int>(tabs_.size()), 1));
    nextIndent_ = tabs_.empty() ? indent_ : tabs_[static_cast<std::size_t>(level - 1)];
    newParagraph_ = true;
    return true;
}

void TextFormatter::aligned(std::string_view line) {
    flushLine();
    const bool centred = line.front() == kCentred;
    Word word = alignedText(line.substr(1));
    while (holdsMark(word, kTabMark)) fillMark(word, kTabMark, 1);
    // With width 60 and 20 columns of text 40 are free: 20 blanks go before centred text, 40
    // before right-aligned. Text that is too wide gets none.
    const int free = std::max(width_ - word.width - largeTextExtra(line), 0);
    writeLine(blanks(margin_ + (centred ? free / 2 : free)) + word.text);
    alignedWritten();
}

void TextFormatter::appendWord(Word word) {
    if (joinsNext_ && !words_.empty()) {
        Word& last = words_.back();
        // The column where the last word begins, needed because tab marks in the added part are
        // filled according to their place on the line.
        const int start = lineWidth() - last.width;
        last.text += word.text;
        last.width += word.width;
        last = withTabs(std::move(last), start);
        joinsNext_ = false;
        return;
    }
    joinsNext_ = false;
    placing(word);
    // Each pass places the word, splits it or breaks the line. The loop ends because a word that
    // neither fits nor splits is placed anyway once the line is empty.
    while (true) {
        const int start = words_.empty() ? margin_ + indent_ : lineWidth() + 1;
        // A filled copy is tried and `word` keeps its tab marks, since after a line break they
        // need other widths.
        Word placed = withTabs(word, start);
        // At width 20 with 15 columns used a new word starts at 16, so 4 columns still fit and 5
        // do not.
        if (start + placed.width <= width_) return place(std::move(placed));
        if (auto split = hyphenation(word, start)) {
            place(withTabs(std::move(split->first), start));
            breakLine();
            word = std::move(split->second);
            continue;
        }
        if (words_.empty()) return place(std::move(placed));
        breakLine();
    }
}

void TextFormatter::place(Word word) {
    // Only the first fill mark of a line counts.
    if (fillWord_)
        while (holdsMark(word, kFillMark)) fillMark(word, kFillMark, 0);
    else if (holdsMark(word, kFillMark))
        fillWord_ = words_.size();
    words_.push_back(std::move(word));
}

/// Columns from `column` to the next tab stop right of it; one without such a stop.
int TextFormatter::tabFill(int column) const {
    // The stops keep the order in which they were given, so each must be looked at. With stops 9
    // and 19, column 9 gives 10 and column 25 gives 1.
    int nearest = -1;
    for (const int stop : tabs_)
        if (stop > column && (nearest < 0 || stop < nearest)) nearest = stop;
    return nearest < 0 ? 1 : nearest - column;
}

/// The word's tab marks filled up to the tab stops, the word beginning at the column `start`.
TextFormatter::Word TextFormatter::withTabs(Word word, int start) const {
    // Marks are filled one at a time and looked up afresh, as each filling shifts those behind it.
    // Stops count from the margin: with a stop at 9, a mark after "ab" at the line's start becomes
    // 7 blanks.
    while (const auto place = findMark(word.text, kTabMark))
        fillMark(word, kTabMark, tabFill(start - margin_ + place->column));
    return word;
}

void TextFormatter::fillMark(Word& word, char mark, int columns) const {
    const auto place = findMark(word.text, mark);
    if (!place) return;
    columns = std::max(columns, 0);
    word.text.replace(place->offset, 1, blanks(columns));
    // A mark is already counted as one column in the width; filling it with 0 columns therefore
    // takes one off.
    word.width += columns - 1;
}

void TextFormatter::settleFill(int columns) {
    if (!fillWord_) return;
    // fillWord_ is an index into words_, so it must be settled before words_ is emptied; the
    // exchange clears it at the same time.
    Word& word = words_[*std::exchange(fillWord_, std::nullopt)];
    fillMark(word, kFillMark, columns);
    while (holdsMark(word, kFillMark)) fillMark(word, kFillMark, 0);
}

void TextFormatter::breakLine() {
    // Only lines broken for lack of room are justified. A paragraph's last line goes through
    // flushLine() and keeps single blanks.
    if (rules_.justifies)
        writeJustified();
    else
        flushLine();
}

int TextFormatter::lineWidth() const {
    // Margin and indentation are included, so the result compares directly with width_. The blank
    // counted after the last word is taken off at the end.
    int width = margin_ + indent_;
    for (const Word& word : words_) width += word.width + (rules_.emptyWordsTakeNoBlank && word.width == 0 ? 0 : 1);
    return std::max(width - 1, 0);
}

void TextFormatter::lineWritten() {
    // Sets the indentation for the line after the one just finished, so callers build their
    // leading blanks first. nextIndent_ is 0 once a paragraph has begun, which puts its further
    // lines at the margin unless a hanging indentation or keepsParagraphIndent holds.
    if (hangingIndent_)
        indent_ = *hangingIndent_;
    else if (!rules_.keepsParagraphIndent)
        indent_ = nextIndent_;
}

void TextFormatter::flushLine() {
    // With nothing pending this does nothing, not even to the indentation, so it can be called
    // before any change of layout.
    if (words_.empty()) return;
    settleFill(0);
    std::string text = blanks(margin_ + indent_);
    for (std::size_t at = 0; at < words_.size(); ++at) {
        if (at > 0) text += ' ';
        text += words_[at].text;
    }
    words_.clear();
    joinsNext_ = false;
    lineWritten();
    writeLine(text);
}

/// The missing columns spread over the gaps from left to right.
void TextFormatter::writeJustified() {
    settleFill(0);
    std::string text = blanks(margin_ + indent_);
    const int gaps = static_cast<int>(words_.size()) - 1;
    const int missing = std::max(width_ - lineWidth(), 0);
    for (int gap = 0; gap <= gaps; ++gap) {
        text += words_[static_cast<std::size_t>(gap)].text;
        if (gap == gaps) break;
        // Differences of running totals lose nothing to rounding: 5 missing columns over 3 gaps
        // give 1, 2 and 2. A single word has no gap, and the break above comes before the division
        // by zero.
        const int extra = (missing * (gap + 1)) / gaps - (missing * gap) / gaps;
        text.append(static_cast<std::size_t>(1 + extra), ' ');
    }
    words_.clear();
    lineWritten();
    writeLine(text);
}

}  // namespace tuvak::inline utilities
