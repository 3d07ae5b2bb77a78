/*
 * Runs a modal loop that draws the window, reads a key and acts on it until a key ends the
 * editing. Keys are offered first to movement and search, which work in both modes, and only then
 * to typing and editing. The cursor is kept as a line and a column and turned into a text offset
 * when needed; changes go straight into the caller's buffer. Each pass scrolls to the cursor
 * before it draws, because the drawing and the caret rely on the cursor being inside the visible
 * part.
 */
#include "editor/text_editor.h"

#include <algorithm>
#include <vector>

#include "menus/system_menus.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/clipboard.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "screen/text_window.h"

namespace tuvak::inline editor {
namespace {

constexpr KeyCode kSaveKey = key::function(2);
constexpr KeyCode kMarkKey = key::function(7);
constexpr KeyCode kRunKey = key::function(9);
constexpr KeyCode kBackKey = key::control('l');
constexpr std::size_t kTabWidth = 8;

// Swaps the two low hex digits and keeps the high byte: 0x1E becomes 0xE1. Applied twice it gives
// the attribute it started from.
CellAttribute inverse(CellAttribute attribute) {
    constexpr CellAttribute kKeep = 0xFF00;
    return static_cast<CellAttribute>((attribute & kKeep) | ((attribute & 0x0F) << 4) | ((attribute >> 4) & 0x0F));
}

// A letter is recognised by having another case: a unit that neither lowering nor raising changes,
// and that is no digit, "_" or "$", parts words.
bool isWordUnit(char16_t unit) {
    return unit == u'_' || unit == u'$' || (unit >= u'0' && unit <= u'9') || toLowerCzWide(unit) != unit ||
           changeWideLetter(unit, LetterChange::Upper) != unit;
}

class Editor {
public:
    Editor(GapBuffer& text, const EditorOptions& options)
        : text_(text), options_(options), original_(text.text()), editing_(inputState().editingText, true) {
        // A start line past the end becomes the last line. The subtraction is unsigned and needs a
        // line count of at least 1.
        line_ = std::min(options.line, text.lineCount() - 1);
    }

    EditorResult run() {
        KeyCode given = options_.firstKey;
        for (;;) {
            draw();
            if (options_.shown && !shown_) {
                // Set before the call, so the callback runs once, after the first complete draw.
                shown_ = true;
                options_.shown();
            }
            const KeyCode code = given != key::kNone ? std::exchange(given, key::kNone) : getKey();
            // Belongs to the key read last, so it is taken before `handle`, which may open the
            // search prompt.
            const bool wide = inputState().lastKeyIsWide;
            // A message is drawn once after the key that caused it and goes with the next key.
            message_.clear();
            if (code == key::kEscape) return finish(EditorExit::Left);
            // `save()` stands last so that nothing is stored unless F9 may run the text. When
            // saving fails the loop goes on, and the message set by `save` appears at the next
            // draw.
            if (code == kRunKey && canEdit() && options_.runKey && save()) return finish(EditorExit::Run);
            if (code == key::kControlEnter && !options_.save) return finish(EditorExit::Accepted);
            handle(code, wide);
        }
    }

private:
    bool canEdit() const { return options_.mode == EditorMode::Edit; }
    // `column_` may lie beyond a short line. With column 30 on a line of 12 units the cursor is at
    // unit 12; moving on to a longer line brings it back to 30, since Up and Down leave `column_`
    // alone.
    std::size_t cursor() const { return text_.lineStart(line_) + std::min(column_, text_.lineLength(line_)); }
    void moveTo(std::size_t position) {
        line_ = text_.lineOf(position);
        column_ = position - text_.lineStart(line_);
    }

    // Compares whole texts, so an edit that was undone by hand does not count as a change. Unsaved
    // edits stay in the caller's buffer also after Esc.
    EditorResult finish(EditorExit exit) const {
        return {.exit = exit, .changed = text_.text() != original_, .saved = saved_, .line = line_};
    }

    void handle(KeyCode code, bool wide) {
        if (move(code) || search(code)) return;
        if (!canEdit()) return;
        // A wide key is a UTF-16 unit already; other codes are bytes of the code page and are
        // converted. Ctrl+Backspace is excluded by name so that it is not typed as a character.
        if (wide || (code >= key::kSpace && code < key::kExtended && code != key::kControlBackspace)) {
            type(wide ? static_cast<char16_t>(code) : byteToUnicode(static_cast<char>(code)));
            return;
        }
        edit(code);
    }

    bool move(KeyCode code) {
        const std::size_t page = std::max<std::size_t>(1, textRows() - 1);
        switch (code) {
            case key::kLeft:
                if (cursor() > 0) moveTo(cursor() - 1);
                break;
            case key::kRight:
                if (cursor() < text_.size()) moveTo(cursor() + 1);
                break;
            case key::kUp: line_ = line_ > 0 ? line_ - 1 : 0; break;
            case key::kDown: line_ = std::min(line_ + 1, text_.lineCount() - 1); break;
            case key::kPageUp: line_ = line_ > page ? line_ - page : 0; break;
            case key::kPageDown: line_ = std::min(line_ + page, text_.lineCount() - 1); break;
            case key::kHome: column_ = 0; break;
            case key::kEnd: column_ = text_.lineLength(line_); break;
            case key::kControlHome: moveTo(0); break;
            case key::kControlEnd: moveTo(text_.size()); break;
            case key::kControlLeft: moveTo(wordStart(cursor())); break;
            case key::kControlRight: moveTo(wordEnd(cursor())); break;
            case key::kInsert: overwrite_ = !overwrite_; break;
            case kMarkKey: mark_ = mark_ ? std::nullopt : std::optional(cursor()); break;
            // Handled here and not in `edit`, so that copying also works in view mode.
            case key::kCopy: copySelection(); break;
            default: return false;
        }
        return true;
    }

    std::size_t wordStart(std::size_t position) const {
        while (position > 0 && !isWordUnit(text_.at(position - 1))) --position;
        while (position > 0 && isWordUnit(text_.at(position - 1))) --position;
        return position;
    }
    // Passes the rest of the word and then the gap, so it stops at the start of the next word: in
    // "ab  cd" it goes from 0 to 4. It crosses line ends.
    std::size_t wordEnd(std::size_t position) const {
        while (position < text_.size() && isWordUnit(text_.at(position))) ++position;
        while (position < text_.size() && !isWordUnit(text_.at(position))) ++position;
        return position;
    }

    void edit(KeyCode code) {
        const std::size_t at = cursor();
        switch (code) {
            case key::kEnter: insert(u"\n"); break;
            case key::kTab: insert(u"\t"); break;
            case key::kBackspace:
                if (at > 0) {
                    // At the start of a line this erases the line feed before it and joins the two
                    // lines.
                    text_.erase(at - 1, 1);
                    unsaved_ = true;
                    moveTo(at - 1);
                }
                break;
            case key::kDelete:
                // Tested before the erase, which shrinks the text: on the last of 5 units `at` is
                // 4, and afterwards 4 < 4 would miss the change.
                unsaved_ = unsaved_ || at < text_.size();
                text_.erase(at, 1);
                break;
            case key::kCut: cutSelection(); break;
            case key::kPaste: insert(clipboardGetWideText()); break;
            case kSaveKey: leaveToRunState(save()); break;
            case kRunKey:
                // With `runKey` set, F9 comes here only after its save in `run` failed, and is not
                // tried a second time.
                if (!options_.runKey) leaveToRunState(save());
                break;
            default: break;
        }
        // The mark is a plain offset that does not follow the text, so keys handled here drop it,
        // even those that change nothing.
        mark_.reset();
    }

    void type(char16_t unit) {
        const std::size_t at = cursor();
        // Overwriting stops at the line feed: at a line's end the unit is inserted, so the next
        // line is not pulled up.
        if (overwrite_ && at < text_.size() && text_.at(at) != u'\n') text_.erase(at, 1);
        insert(std::u16string(1, unit));
    }

    void insert(std::u16string_view piece) {
        const std::size_t at = cursor();
        text_.insert(at, piece);
        unsaved_ = unsaved_ || !piece.empty();
        // Only after the insertion, since the line is looked up in the new text; a piece with line
        // feeds moves the cursor down to its last line.
        moveTo(at + piece.size());
    }

    /// The marked block, or the current line with its line feed when nothing is marked.
    std::pair<std::size_t, std::size_t> selection() const {
        // A mark at the cursor itself gives an empty block, not the line.
        if (mark_) return marked();
        const std::size_t start = text_.lineStart(line_);
        // The 1 takes in the line feed. The last line has none: start 20 and length 5 in a text of
        // 25 units give 26, cut to 25.
        return {start, std::min(text_.size(), start + text_.lineLength(line_) + 1)};
    }

    /// From the mark to the cursor; nothing without a mark.
    std::pair<std::size_t, std::size_t> marked() const {
        // An empty range, so `drawLine` needs no separate test for a missing mark.
        if (!mark_) return {0, 0};
        return {std::min(*mark_, cursor()), std::max(*mark_, cursor())};
    }

    void copySelection() {
        const auto [start, end] = selection();
        clipboardPutWideText(text_.text(start, end - start));
        mark_.reset();
    }

    void cutSelection() {
        const auto [start, end] = selection();
        clipboardPutWideText(text_.text(start, end - start));
        text_.erase(start, end - start);
        unsaved_ = unsaved_ || end > start;
        moveTo(start);
    }

    bool save() {
        // Without edit mode or a callback nothing is stored and no message is set.
        if (!canEdit() || !options_.save) return false;
        const bool stored = options_.save(text_);
        saved_ = saved_ || stored;
        unsaved_ = unsaved_ && !stored;
        message_ = stored ? u"Uloženo" : u"Neuloženo, soubor zůstal beze změny";
        return stored;
    }

    /// Alt+D asks for a text and finds it forward; Alt+L finds it again forward, Ctrl+L backward.
    bool search(KeyCode code) {
        const bool ask = code == key::alt('d') || (code == key::alt('l') && searchText_.empty());
        if (!ask && code != key::alt('l') && code != kBackKey) return false;
        // A cancelled prompt still uses up the key, and the search text from before stays for
        // Alt+L.
        if (ask && !askSearchText()) return true;
        const bool backward = code == kBackKey;
        // Forward starts one unit further, or the place just found would be found again. At the
        // text's end this passes the size, hence the limit in the call.
        const std::size_t from = backward ? cursor() : cursor() + 1;
        const auto found = text_.find(searchText_, std::min(from, text_.size()), backward);
        if (found) {
            moveTo(*found);
        } else if (!searchText_.empty()) {
            message_ = u"Text nenalezen";
        }
        return true;
    }

    /// Offers the last search texts, then a prompt; a new text goes on top of the history.
    bool askSearchText() {
        std::string typed;
        const std::optional<int> chosen = searchDialog(typed, HistoryList::Searches);
        if (!chosen || typed.empty()) return false;
        historyFilePush(HistoryList::Searches, typed, 0);
        // The history takes the text as typed in the code page; the buffer is searched in UTF-16.
        searchText_ = textToWideChecked(typed);
        return true;
    }

    // Drawing

    std::size_t textRows() const {
        const TextWindow& window = currentTextWindow();
        // The last row is left to the status line: a height of 400 with cells of 16 gives 24 text
        // rows. At least 1, since scrolling subtracts from it.
        return static_cast<std::size_t>(std::max(1, window.edges.height() / window.cell.height - 1));
    }
    std::size_t columns() const {
        const TextWindow& window = currentTextWindow();
        return static_cast<std::size_t>(std::max(1, window.edges.width() / window.cell.width));
    }
    Point rowPoint(std::size_t row) const {
        const TextWindow& window = currentTextWindow();
        return {window.edges.top + static_cast<int>(row) * window.cell.height + window.cell.ascent(),
                window.edges.left};
    }
    CellAttribute plainAttribute() const {
        return options_.colours ? options_.colours->plain : currentTextWindow().style.text;
    }
    CellAttribute statusAttribute() const { return inverse(plainAttribute()); }

    // Always moves on by at least one column: 0 and 7 give 8, and 8 gives 16.
    static std::size_t nextTabStop(std::size_t column) { return (column / kTabWidth + 1) * kTabWidth; }

    /// The column of the screen that the cursor stands in, counted from the line's start; tabs reach the next stop.
    std::size_t cursorColumn() const {
        // Must count as `drawLine` does, or the caret leaves its character. After "ab" a tab takes
        // the column from 2 to 8.
        std::size_t visual = 0;
        for (std::size_t i = text_.lineStart(line_); i < cursor(); ++i) {
            visual = text_.at(i) == u'\t' ? nextTabStop(visual) : visual + 1;
        }
        return visual;
    }

    void scrollToCursor() {
        const std::size_t rows = textRows();
        if (line_ < top_) top_ = line_;
        if (line_ >= top_ + rows) top_ = line_ - rows + 1;
        const std::size_t column = cursorColumn();
        if (column < left_) left_ = column;
        if (column >= left_ + columns()) left_ = column - columns() + 1;
    }

    void draw() {
        scrollToCursor();
        const std::size_t rows = textRows();
        for (std::size_t row = 0; row < rows; ++row) drawLine(row, top_ + row);
        std::u16string status = u" " + textToUtf16(options_.title) + u"  ř." + toUtf16(line_ + 1) + u" s." +
                                toUtf16(cursor() - text_.lineStart(line_) + 1);
        if (unsaved_) status += u"  *";
        if (!message_.empty()) status += u"  " + message_;
        drawStatus(status);
        placeEditorCursor();
    }

    static std::u16string toUtf16(std::size_t number) { return utf8ToUtf16(std::to_string(number)); }

    void drawStatus(std::u16string_view status) const {
        std::vector<Cell> cells(columns(), Cell{u' ', statusAttribute()});
        for (std::size_t i = 0; i < status.size() && i < cells.size(); ++i) cells[i].character = status[i];
        drawCellArray(rowPoint(textRows()), cells);
    }

    void drawLine(std::size_t row, std::size_t line) const {
        std::vector<Cell> cells(columns(), Cell{u' ', plainAttribute()});
        // Rows below the last line are drawn as blanks, which clears what they showed before.
        if (line < text_.lineCount()) {
            const std::size_t start = text_.lineStart(line);
            const std::size_t end = start + text_.lineLength(line);
            const auto [selStart, selEnd] = marked();
            std::size_t position = start;
            std::size_t visual = 0;
            while (position < end) {
                ColouredToken token{1, plainAttribute()};
                if (options_.colours) {
                    token = syntaxColourToken(text_, position, *options_.colours);
                    if (token.length == 0) token = {wordEnd(position) - position, plainAttribute()};
                    // At least 1, so that the loop advances, and at most the rest of the line,
                    // since `wordEnd` may run on past the line feed.
                    token.length = std::clamp<std::size_t>(token.length, 1, end - position);
                }
                for (std::size_t i = position; i < position + token.length; ++i) {
                    const char16_t unit = text_.at(i);
                    const std::size_t next = unit == u'\t' ? nextTabStop(visual) : visual + 1;
                    const Cell cell{unit == u'\t' ? u' ' : unit,
                                    i >= selStart && i < selEnd ? inverse(token.attribute) : token.attribute};
                    // A tab fills all its columns with blanks of one attribute, so a marked tab is
                    // inverted over its full width. Cells left of `left_` are skipped one by one,
                    // so a tab cut by the window's edge still shows its remainder.
                    for (; visual < next; ++visual) {
                        if (visual >= left_ && visual - left_ < cells.size()) cells[visual - left_] = cell;
                    }
                }
                position += token.length;
            }
        }
        drawCellArray(rowPoint(row), cells);
    }

    /// The caret stands at the cursor, and so does the window's own cursor, for whoever puts the caret back.
    void placeEditorCursor() const {
        TextWindow& window = currentTextWindow();
        // Unsigned, like the row below: both need `scrollToCursor` to have run since the cursor
        // last moved.
        const std::size_t column = cursorColumn() - left_;
        const Point point = rowPoint(line_ - top_);
        window.cursor = {point.row, point.column + static_cast<int>(column) * window.cell.width};
        refreshCursor(window.cursor);
    }

    // The text and the options are held by reference and must outlive the editor.
    GapBuffer& text_;
    const EditorOptions& options_;
    const std::u16string original_;
    ScopedValue<bool> editing_;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
    std::size_t top_ = 0;
    std::size_t left_ = 0;
    std::optional<std::size_t> mark_;
    bool overwrite_ = false;
    bool saved_ = false;
    bool unsaved_ = false;  ///< edited since the last save; the whole text is compared only at the end
    bool shown_ = false;
    std::u16string searchText_;
    std::u16string message_;
};

}  // namespace

EditorResult runTextEditor(GapBuffer& text, const EditorOptions& options) { return Editor(text, options).run(); }

}  // namespace tuvak::inline editor
