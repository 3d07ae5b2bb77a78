/*
 * Lets the user edit one line on the screen, either a field with a given text or the answer at a
 * prompt. Both run a LineEditor in a loop: readKey draws the line and waits, edit applies the key
 * to a LineBuffer, and a key that edit refuses ends the field or falls to the prompt's own rules.
 * While it lives, the editor works through the current window's cursor and sets the cursor's
 * shape, which its destructor puts back. The last key in inputState() tells the echo and the stop
 * test how the input ended.
 */
#include "screen/line_editor.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/clipboard.h"
#include "screen/console.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/input/line_buffer.h"
#include "screen/input_history.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Typing = LineBuffer::Typing;

constexpr KeyCode kSelectAll = key::control('a');
constexpr KeyCode kLiteralNext = key::control('u');
constexpr KeyCode kIgnoredKey = key::control('k');
constexpr KeyCode kHistoryMenu = key::function(7);
constexpr int kThinCaret = 6;
constexpr int kBlockCaret = 0;
constexpr std::size_t kLongestPaste = 78;
/// With less room than this behind the prompt, the answer is typed on the next line.
constexpr int kNarrowestInput = 8;
/// No font is so narrow that a cell's width holds more characters.
constexpr std::size_t kMostCharactersPerCell = 8;

/// The text with its control characters as pictures.
std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
        size = codedSizeAt(text, at);
        // The size is tested too, because a byte inside a longer code may also be below a blank
        // without being a control character.
        if (size == 1 && static_cast<unsigned char>(text[at]) < ' ') {
            appendToken(shown, glyphOfByte(text[at]));
        } else {
            shown += text.substr(at, size);
        }
    }
    return shown;
}

[[nodiscard]] bool isCharacterKey(KeyCode code) {
    // The flag decides first, since wide characters share numbers with the extended keys: 328 is
    // the Up key, but as a wide character a letter.
    return inputState().lastKeyIsWide || (code >= ' ' && code < key::kExtended && code != key::kControlBackspace);
}

enum class History { Used, Unused };

/// One edit of a field: the keys that change the text, and its picture on the screen.
class LineEditor {
public:
    // The width is in the units of the font's cell width, not in characters. With a mask character
    // set, history is neither offered nor added to, so masked answers don't turn up there.
    LineEditor(std::string text, const EditField& field, int width, History history)
        : field_(field),
          line_(std::move(text), field.maxLength),
          attribute_(field.attribute.value_or(currentTextWindow().style.text)),
          width_(width),
          usesHistory_(history == History::Used && screenState().maskCharacter == 0),
          editing_(inputState().editingText, true) {}

    ~LineEditor() { setCursorChar(savedCaret_); }

    LineBuffer& line() { return line_; }

    KeyCode readKey() {
        draw();
        return getKey();
    }

    /// False for a key that is none of the editor's.
    bool edit(KeyCode code) {
        // The first group that knows the key consumes it. Without history, Up and Down are
        // refused, and so they end a field.
        if (!isCharacterKey(code)) return move(code) || change(code) || (usesHistory_ && recall(code));
        std::string character;
        if (inputState().lastKeyIsWide) {
            appendToken(character, static_cast<char16_t>(code));
        } else {
            character = static_cast<char>(code);
        }
        type(character);
        return true;
    }

    void type(std::string_view character) {
        // LineBuffer::type may have erased a selection or an overwritten character before the new
        // one is refused, so the whole line is put back from a copy. The field's check sees the
        // text with the character already in it and the caret behind it.
        const LineBuffer before = line_;
        const bool typed = line_.type(character, typing_);
        if (!typed || (field_.accepts && !field_.accepts(line_.text(), line_.caret()))) line_ = before;
    }

    /// Shows a text from its start, as the field is left.
    void showAtRest(std::string_view text) const { drawText(text, attribute_); }

    void remember() const {
        const auto& history = inputHistory();
        // Only a repeat of the newest entry is left out; an older equal line is added again.
        if (usesHistory_ && !line_.text().empty() && (history.empty() || history.back() != line_.text())) {
            inputHistoryAdd(line_.text());
        }
    }

private:
    bool move(KeyCode code) {
        switch (code) {
            case key::kLeft:
            case key::kPadLeft: line_.moveTo(line_.previous(line_.caret())); break;
            case key::kRight:
            case key::kPadRight: line_.moveTo(line_.next(line_.caret())); break;
            case key::kControlLeft: line_.moveTo(line_.previousWord()); break;
            case key::kControlRight: line_.moveTo(line_.nextWord()); break;
            case key::kHome: line_.moveTo(0); break;
            case key::kEnd: line_.moveTo(line_.text().size()); break;
            case kSelectAll: line_.selectAll(); break;
            default: return false;
        }
        return true;
    }

    bool change(KeyCode code) {
        switch (code) {
            case key::kBackspace: line_.eraseBefore(); break;
            case key::kDelete:
            case key::kPadDelete: line_.eraseAfter(); break;
            case key::kPadClear: line_.assign({}); break;
            case key::kInsert:
            case key::kPadInsert: typing_ = typing_ == Typing::Insert ? Typing::Overwrite : Typing::Insert; break;
            case key::kPaste: paste(clipboardGetText()); break;
            // Waits for one more key that names the piece: '1' asks for piece 0.
            case key::kPastePiece: paste(clipboardGetText(readKey() - '1')); break;
            case key::kCopy:
            case key::kCut:
                // Refused without a selection, so the key goes back to the caller: it ends a
                // field, while the prompt types kCopy as a character.
                if (!line_.selected()) return false;
                // A masked text never reaches the clipboard, though cutting still erases it.
                if (screenState().maskCharacter == 0) clipboardPutText(line_.text());
                if (code == key::kCut) line_.eraseAfter();
                break;
            default: return false;
        }
        return true;
    }

    // Takes at most 78 characters and leaves out control characters, line breaks among them. Each
    // character goes through type, so one that the field refuses is missing while those after it
    // are still tried.
    void paste(std::string_view text) {
        text = text.substr(0, characterOffset(text, kLongestPaste));
        for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
            size = codedSizeAt(text, at);
            if (size > 1 || static_cast<unsigned char>(text[at]) >= ' ') type(text.substr(at, size));
        }
    }

    bool recall(KeyCode code) {
        const std::size_t count = inputHistory().size();
        // An index equal to the count stands for the user's own unfinished line. With three
        // entries it starts at 3; Up saves the line and shows entry 2, and Down brings the saved
        // line back.
        std::size_t wanted = recalled_;
        if (code == key::kUp) {
            // Subtracts 1, or 0 at the oldest entry, so the unsigned index can't wrap.
            wanted -= wanted > 0;
        } else if (code == key::kDown) {
            wanted += wanted < count;
        } else if (code == kHistoryMenu || code == key::kControlUp) {
            wanted = inputHistoryChoose(recalled_).value_or(recalled_);
        } else {
            return false;
        }
        // At either end, or when nothing is chosen in the menu, the key is used up without a
        // change, so it doesn't end the field.
        if (wanted == recalled_) return true;
        if (recalled_ >= count) unfinished_ = line_.text();
        recalled_ = wanted;
        line_.assign(wanted < count ? inputHistory()[wanted] : unfinished_);
        return true;
    }

    int widthOf(std::size_t from, std::size_t to) const {
        return measureText(printable(std::string_view(line_.text()).substr(from, to - from)), attribute_).width;
    }

    /// Keeps the caret inside the field. A full field that just fits does not scroll for it.
    void scroll() {
        const std::size_t caret = line_.caret();
        // One cell is kept for the caret, except behind a full line, where nothing more can be
        // typed. So ten characters that exactly fill their field stay in place.
        const int room = width_ - (line_.full() && caret == line_.text().size() ? 0 : cellWidth());
        if (line_.text().size() <= mostVisibleBytes() && widthOf(0, line_.text().size()) <= room) firstShown_ = 0;
        firstShown_ = std::min(firstShown_, caret);
        // The byte count is tested before the width, which spares measuring a long stretch. The
        // loop ends at the caret at the latest.
        while (firstShown_ < caret &&
               (caret - firstShown_ > mostVisibleBytes() || widthOf(firstShown_, caret) > room)) {
            firstShown_ = line_.next(firstShown_);
        }
    }

    int cellWidth() const { return fontOf(attribute_).cell.width; }
    // A generous bound that keeps long lines from being measured or drawn whole: a width of 80
    // with cells of 8 gives (10 + 1) * 8 = 88.
    std::size_t mostVisibleBytes() const { return (width_ / cellWidth() + 1) * kMostCharactersPerCell; }

    // Only the field's own attribute fills the rest of the width. The inverse picture of a
    // selection thus covers the text alone, and must be drawn after the plain one.
    void drawText(std::string_view text, CellAttribute attribute) const {
        drawTextAt(field_.position, printable(text.substr(0, mostVisibleBytes())), attribute,
                   {.layout = {.limit = width_, .fill = attribute == attribute_}, .keepCursor = true, .wrap = false});
    }

    void draw() {
        scroll();
        const std::string_view shown = std::string_view(line_.text()).substr(firstShown_);
        drawText(shown, attribute_);
        if (line_.selected()) drawText(shown, inverseAttribute(attribute_));

        // Behind a full line the caret would stand outside the field, so it is held in the last
        // cell: with a width of 80 and cells of 8, at 72 instead of 80.
        const int offset = std::min(widthOf(firstShown_, line_.caret()), std::max(width_ - cellWidth(), 0));
        // This writes the window's own cursor, to which caretPosition_ refers.
        caretPosition_ = field_.position + Point{0, offset};
        setFontSlot(attribute_);
        // Overwriting shows a block. Inserting keeps the shape found at the start, or uses the
        // thin caret if there was none.
        setCursorChar(typing_ == Typing::Overwrite ? kBlockCaret : savedCaret_ == kNoCaret ? kThinCaret : savedCaret_);
        refreshCursor(caretPosition_);
    }

    // Only a reference, so the caller's EditField must outlive the editor. The members below are
    // initialized in the order of declaration, and several use earlier ones: savedCursor_ needs
    // window_ and field_.
    const EditField& field_;
    LineBuffer line_;
    const CellAttribute attribute_;
    const int width_;
    const bool usesHistory_;
    const ScopedValue<bool> editing_;
    const int savedCaret_ = cursorChar();
    /// Whatever puts the caret back while a key is awaited (a message, a closed window) finds the editor's place.
    TextWindow& window_ = currentTextWindow();
    const ScopedValue<Point> savedCursor_{window_.cursor, field_.position};
    Point& caretPosition_ = window_.cursor;
    Typing typing_ = Typing::Insert;
    std::size_t firstShown_ = 0;
    std::size_t recalled_ = inputHistory().size();
    std::string unfinished_;
};

/// A press or a move that no mouse-key mode turned into a key.
[[nodiscard]] bool isPlainMouseEvent(KeyCode code) {
    constexpr KeyCode kBits = key::kLeftHeld | key::kRightHeld | key::kMiddlePress | key::kMiddleRelease;
    // Nothing may be left once the mouse bits are removed. kNone has to be excluded by itself, or
    // it would pass and keep the field waiting instead of ending it.
    return code != key::kNone && (code & ~kBits) == 0;
}

int editField(std::string& text, const EditField& field, History history) {
    const CellAttribute attribute = field.attribute.value_or(currentTextWindow().style.text);
    LineEditor editor(text, field, std::max(field.visibleWidth, 1) * fontOf(attribute).cell.width, history);
    // With history, Up as the first key would at once replace the given text with a recalled line,
    // so it is dropped and a key is read instead.
    KeyCode code = history == History::Used && field.firstKey == key::kUp ? key::kNone : field.firstKey;
    if (code <= key::kNone) code = editor.readKey();
    // The first key typed into a text replaces it; an editing key keeps it.
    if (isCharacterKey(code) || code == key::kPaste) editor.line().selectAll();
    while (editor.edit(code) || isPlainMouseEvent(code)) code = editor.readKey();

    // Set anew because the ending key may be the caller's firstKey, which was not read here.
    inputState().lastKey = code;
    // Escape leaves the caller's text untouched, and showAtRest then draws that old text over the
    // edited one.
    if (code != key::kEscape) {
        text = editor.line().text();
        editor.remember();
    }
    editor.showAtRest(text);
    // The length is in bytes, so 0 means an emptied field and only -1 means Escape.
    return code == key::kEscape ? -1 : static_cast<int>(text.size());
}

/// Edits a line at the prompt, and takes it off the screen again. A control key that ended it replaces the text.
std::string readTerminalLine(const EditField& field, int width) {
    LineEditor editor({}, field, width, History::Used);
    // Declared after the editor and so run before its destructor, while it can still draw.
    const OnExit clear([&] { editor.showAtRest({}); });
    // A line that reaches its limit ends by itself, without Enter.
    while (!editor.line().full()) {
        const KeyCode code = editor.readKey();
        // Extended keys that the editor refuses are ignored here, where a field would end.
        if (editor.edit(code) || code == kIgnoredKey || code >= key::kControlBackspace) continue;
        if (code == key::kEnter || code == key::kNone) break;
        if (code == kLiteralNext) {
            // Enters a control character that would otherwise act as a command: kLiteralNext and
            // then 'a' types the code of kSelectAll.
            const auto literal = static_cast<char>(key::control(static_cast<char>(editor.readKey())));
            if (literal != '\0') editor.type({&literal, 1});
        } else if (code == key::kTab || code == key::control('n') || code == key::kCopy) {
            editor.type(std::string(1, static_cast<char>(code)));
        } else {
            // What was typed so far is given up, and the history doesn't get it.
            return std::string(1, static_cast<char>(code));
        }
    }
    editor.remember();
    return editor.line().text();
}

std::string echoOf(std::string_view line) {
    const KeyCode ending = inputState().lastKey;
    // A single control character equal to the last key means that this key ended the line. Ctrl+B
    // has the code 2, and 2 + '@' is 'B', so "^B" is shown; Escape shows nothing.
    if (line.size() != 1 || line.front() != ending || ending >= ' ') return printable(line);
    return ending == key::kEscape ? "" : std::string{'^', static_cast<char>(ending + '@')};
}

int roomInRow() {
    const TextWindow& window = currentTextWindow();
    return window.contentArea().right() - window.cursor.column;
}

}  // namespace

void stopOnStopKey() {
    if (inputState().lastKey == key::kBreak) runState().status = RunStatus::Aborted;
    if (inputState().lastKey == key::kStop) runState().status = RunStatus::Break;
}

std::string readInputLine(std::size_t size, StopKeys stopKeys) {
    TextWindow& window = currentTextWindow();
    const int narrowest = kNarrowestInput * window.cell.width;
    // At the left edge a new line would bring no more room, so a narrow window is taken as it is.
    if (roomInRow() < narrowest && window.cursor.column > window.edges.left) drawTextAtCursor("\r\n");

    // The editor counts size in characters, the caller in bytes. The loop below drops whole
    // characters until the line is shorter than size: ten plain characters with a size of 10 come
    // back as nine.
    std::string line =
        readTerminalLine({.position = window.cursor, .maxLength = size}, std::max(roomInRow(), window.cell.width));
    while (!line.empty() && line.size() >= size) line.resize(characterOffset(line, characterCount(line) - 1));

    // The editor has wiped its picture by now, so the answer is written again as ordinary output.
    drawTextAtCursor(echoOf(line) + "\r\n");
    window.output.pageLines = 0;
    window.output.drawn = false;
    outputChannels().pendingLineBreak = false;
    endTypedConsoleLine();
    if (stopKeys == StopKeys::EndStatement) stopOnStopKey();
    return line;
}

int editTextField(std::string& text, const EditField& field) { return editField(text, field, History::Unused); }

int editLine(std::string& text, const EditField& field) { return editField(text, field, History::Used); }

bool isNotLineEditKey(KeyCode code) {
    // Not all keys that LineEditor takes are listed: for the moves by word, the keypad's codes,
    // copying and cutting the answer is true.
    constexpr KeyCode kEditKeys[] = {key::kLeft,      key::kRight,  key::kHome,  key::kEnd, key::kDelete,
                                     key::kBackspace, key::kInsert, key::kPaste, kSelectAll};
    return std::ranges::find(kEditKeys, code) == std::end(kEditKeys);
}

}  // namespace tuvak::inline screen
