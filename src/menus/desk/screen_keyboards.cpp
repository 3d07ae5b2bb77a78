/*
 * Shows a keyboard or a number pad in a text window that stays open while the input is edited, and
 * turns clicks on its keys into key codes. openKeyboard stores the keyboard in the thread's desk
 * state and installs `poll` as the key routine of the input; a poll then hands out a queued code,
 * follows a click to its release or passes an event on. Ctrl, Alt, Shift and accents are
 * remembered between polls and act on a later key. `close` undoes the window, the routine and the
 * state together. The language lives in the desk state, so it outlasts a single keyboard.
 */
#include "menus/desk/screen_keyboards.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "menus/desk/desk_state.h"
#include "menus/desk/desk_tools.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/mouse.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {

using namespace tool_key;

namespace {

constexpr int kKeyWidth = 3;
// A key of 3 cells is followed by one free cell. A gap is half a pitch, so two gaps take the room
// of one key.
constexpr int kKeyPitch = 4;
constexpr int kGapWidth = kKeyPitch / 2;
constexpr int kRowPitch = 2;
constexpr CellAttribute kColours = makeAttribute(0, 7);
constexpr std::string_view kGap = "SP";
constexpr KeyCode kFirstClosingCode = 301;

// Rows of blank-separated keys. "SP" is half a key of room; the other names of two or more letters are the keys
// of `kNamedKeys`; anything else types itself.
constexpr std::string_view kFunctionRow = "Esc SP SP F1 F2 F3 F4 SP F5 F6 F7 F8 SP F9 F10 F11 F12 SP BSL @ LANG";

using Rows = std::array<std::string_view, 4>;

// clang-format off
constexpr std::array<Rows, 3> kNormalRows{{
    {"' 1 2 3 4 5 6 7 8 9 0 - = \\ BS SP Ins Hom Pup",
     "Tab SP q w e r t y u i o p [ ] SP SP SP SP Del End Pdw",
     "SP SP SP SP a s d f g h j k l ; ' SP Ent SP SP SP SP Au",
     "Ctr Alt SP z x c v b n m , . / SP Mez Shf SP Al Ad Ar"},
    {"CNT + ě š č ř ž ý á í é = ACU \\ BS SP Ins Hom Pup",
     "Tab SP q w e r t z u i o p ú ) SP SP SP SP Del End Pdw",
     "SP SP SP SP a s d f g h j k l ů § SP Ent SP SP SP SP Au",
     "Ctr Alt SP y x c v b n m , . - SP Mez Shf SP Al Ad Ar"},
    {"CNT + ľ š č ť ž ý á í é = ACU ň BS SP Ins Hom Pup",
     "Tab SP q w e r t z u i o p ú ä SP SP SP SP Del End Pdw",
     "SP SP SP SP a s d f g h j k l ô § SP Ent SP SP SP SP Au",
     "Ctr Alt SP y x c v b n m , . - SP Mez Shf SP Al Ad Ar"},
}};
// The index is the language, as in `kNormalRows`. The window is measured by the unshifted rows
// alone, so a shifted row must not be wider than the widest of those.
constexpr std::array<Rows, 3> kShiftedRows{{
    {"~ ! @ # $ % ^ & * ( ) _ + | BS SP Ins Hom Pup",
     "Tab SP Q W E R T Y U I O P { } SP SP SP SP Del End Pdw",
     "SP SP SP SP A S D F G H J K L : \" SP Ent SP SP SP SP Au",
     "Ctr Alt SP Z X C V B N M < > ? SP Mez Shf SP Al Ad Ar"},
    {"~ 1 2 3 4 5 6 7 8 9 0 % CAR | BS SP Ins Hom Pup",
     "Tab SP Q W E R T Z U I O P / ( SP SP SP SP Del End Pdw",
     "SP SP SP SP A S D F G H J K L \" ! SP Ent SP SP SP SP Au",
     "Ctr Alt SP Y X C V B N M ? : _ SP Mez Shf SP Al Ad Ar"},
    {"RNG 1 2 3 4 5 6 7 8 9 0 % CAR )  BS SP Ins Hom Pup",
     "Tab SP Q W E R T Z U I O P / ( SP SP SP SP Del End Pdw",
     "SP SP SP SP A S D F G H J K L \" ! SP Ent SP SP SP SP Au",
     "Ctr Alt SP Y X C V B N M ? : _ SP Mez Shf SP Al Ad Ar"},
}};
// clang-format on

struct NamedKey {
    std::string_view name;
    std::string_view label;  ///< in UTF-8
    KeyCode code;
};

constexpr std::array<NamedKey, 22> kNamedKeys{{
    {"Esc", "Esc", key::kEscape}, {"BS", "BS ", key::kBackspace}, {"Tab", "Tab", key::kTab},
    {"Ent", "Ent", key::kEnter},  {"Mez", "Mez", key::kSpace},    {"Ctr", "Ctr", kControl},
    {"Alt", "Alt", kAlt},         {"Shf", "Shf", kShift},         {"Ins", "Ins", key::kInsert},
    {"Hom", "Hom", key::kHome},   {"Pup", "Pup", key::kPageUp},   {"Del", "Del", key::kDelete},
    {"End", "End", key::kEnd},    {"Pdw", "Pdw", key::kPageDown}, {"Au", " ^ ", key::kUp},
    {"Al", "<- ", key::kLeft},    {"Ad", " v ", key::kDown},      {"Ar", " ->", key::kRight},
    {"ACU", " ' ", kAcute},       {"CAR", " ^ ", kCaron},         {"CNT", " ' ", kCountedAccent},
    {"RNG", " ° ", kRing},
}};

constexpr std::array<std::string_view, 3> kLanguageLabels{"En ", "Ces", "Slv"};

// Goes through unsigned char so that letters above 127 do not turn into negative codes. Text with
// no internal form gives kNone.
KeyCode characterCode(std::string_view utf8) {
    const std::string internal = fromUtf8(utf8);
    return internal.empty() ? key::kNone : static_cast<unsigned char>(internal.front());
}

// Converted before it is measured: "č" is two bytes in UTF-8 but has to be centred as one
// character. "F1" is padded to three cells, and anything longer is cut.
std::string centred(std::string_view utf8) {
    std::string label = fromUtf8(utf8);
    if (label.size() == 1) label = " " + label + " ";
    label.resize(kKeyWidth, ' ');
    return label;
}

KeyboardKey keyOfToken(std::string_view token, int language) {
    // The kNone code is what marks a gap for insideSize and layOut.
    if (token == kGap) return {"SP ", key::kNone};
    // The size check leaves a lone "F" to type itself. Only the first digit is tested and the rest
    // is read as a number, so F10 to F12 are recognised too.
    if (token.size() >= 2 && token.front() == 'F' && token[1] >= '1' && token[1] <= '9') {
        return {centred(token), key::function(std::stoi(std::string(token.substr(1))))};
    }
    // The Slovak number row has ň where the other two have the backslash, so here the backslash
    // moves to the function row; the others get an asterisk.
    if (token == "BSL") return language == 2 ? KeyboardKey{" \\ ", '\\'} : KeyboardKey{" * ", '*'};
    // The key shows the language in use, although a click on it switches to the next one.
    if (token == "LANG") return {std::string(kLanguageLabels[static_cast<std::size_t>(language)]), kNextLanguage};
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == token) return {centred(named.label), named.code};
    }
    return {centred(token), characterCode(token)};
}

std::vector<KeyboardKey> rowOf(std::string_view text, int language) {
    std::vector<KeyboardKey> row;
    while (!text.empty()) {
        // The last key has no blank after it: find then gives npos, which the minimum turns into
        // the rest of the text. Two blanks in a row give an empty piece, which is skipped.
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0) row.push_back(keyOfToken(text.substr(0, end), language));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return row;
}

/// Ctrl and Alt change what the function keys and the letters send.
KeyCode withLatch(KeyCode code, KeyCode latched) {
    for (int n = 1; n <= 12; ++n) {
        if (code != key::function(n)) continue;
        if (latched == kControl) return key::controlFunction(n);
        if (latched == kAlt) return key::altFunction(n);
    }
    // Letters react to Ctrl alone; with Alt they pass unchanged. The limit of 128 keeps accented
    // letters away from isalpha, which accepts only values that fit an unsigned char.
    if (latched == kControl && code < 128 && std::isalpha(code)) return key::control(static_cast<char>(code));
    return code;
}

/// Unicode forms of letters with an accent.
constexpr std::string_view kPlain = "cCeEsSrRzZnNdDtTlLaAiIoOuUyY";
// This table and the next run parallel to `kPlain`: "e" stands there at index 2, and index 2 holds
// ě here and é in the next one. An empty entry means that the letter has no such form.
constexpr std::array<std::string_view, 28> kWithCaron{"č", "Č", "ě", "Ě", "š", "Š", "ř", "Ř", "ž", "Ž",
                                                      "ň", "Ň", "ď", "Ď", "ť", "Ť", "ľ", "Ľ", "",  "",
                                                      "",  "",  "",  "",  "",  "",  "",  ""};
constexpr std::array<std::string_view, 28> kWithAcute{"ć", "Ć", "é", "É", "ś", "Ś", "ŕ", "Ŕ", "ź", "Ź",
                                                      "ń", "Ń", "",  "",  "",  "",  "ĺ", "Ĺ", "á", "Á",
                                                      "í", "Í", "ó", "Ó", "ú", "Ú", "ý", "Ý"};

/// The key that the counted accent stands for after a number of presses.
KeyCode countedAccent(int presses) {
    switch (presses) {
        case 1: return kAcute;
        case 2: return kCaron;
        case 3: return kRing;
        default: return key::kNone;
    }
}

}  // namespace

std::vector<std::vector<KeyboardKey>> keyboardLayout(int language, bool shifted) {
    // A language outside the three is moved to the nearest one. The result has five rows, the
    // function row first, and insideSize relies on that number for the height.
    language = std::clamp(language, 0, 2);
    const Rows& rows = (shifted ? kShiftedRows : kNormalRows)[static_cast<std::size_t>(language)];
    std::vector<std::vector<KeyboardKey>> layout{rowOf(kFunctionRow, language)};
    for (const std::string_view row : rows) layout.push_back(rowOf(row, language));
    return layout;
}

std::optional<KeyCode> composeKeyChar(KeyCode accent, int presses, KeyCode letter) {
    // The counted accent is resolved first: with two presses it becomes the caron, and "c" at
    // index 0 then gives č. A number of presses without an accent leaves the form empty.
    if (accent == kCountedAccent) accent = countedAccent(presses);
    // The range is checked before the cast, since a larger code would be narrowed to some other
    // character and might be found in the table.
    const std::size_t at = letter > 0 && letter < 128 ? kPlain.find(static_cast<char>(letter)) : std::string_view::npos;
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view form;
    if (accent == kCaron) form = kWithCaron[at];
    if (accent == kAcute) form = kWithAcute[at];
    if (accent == kRing && (letter == 'u' || letter == 'U')) form = letter == 'u' ? "ů" : "Ů";
    if (form.empty()) return std::nullopt;
    const std::string internal = fromUtf8(form);
    // The form is converted back and compared, so a letter that the internal code page cannot hold
    // is refused instead of being replaced by a lookalike.
    if (internal.size() != 1 || toUtf8(internal) != form) return std::nullopt;
    return static_cast<unsigned char>(internal.front());
}

/// An open keyboard or pad: its window and buttons, and the key routine that the key reader calls meanwhile.
class OpenKeyboard {
public:
    enum class Kind { Text, Pad };

    OpenKeyboard(Kind kind, Point corner, bool shifted, CellAttribute attribute)
        : kind_(kind), corner_(corner), shifted_(shifted), attribute_(attribute) {}

    [[nodiscard]] bool isOpen() const { return window_ != kNoWindow; }

    // Leaves the desk state alone; openKeyboard fills it in only after this has succeeded. The
    // window selected before is selected again, so that the edited input goes on in its own
    // window.
    [[nodiscard]] bool open() {
        const int previous = currentTextWindowIndex();
        const CellSize inside = insideSize();
        if (!openDeskWindow(placeDeskTool(corner_, deskWindowSize(inside)), inside, attribute_)) return false;
        window_ = currentTextWindowIndex();
        draw();
        selectTextWindow(previous);
        return true;
    }

    void close() {
        // A second call returns here, so closing twice does no harm.
        if (window_ == kNoWindow) return;
        const int current = currentTextWindowIndex();
        // The window may have been freed by someone else in the meantime; closing is then left
        // out, but the state is still cleared.
        if (textWindow(window_).state != WindowState::Free) {
            selectTextWindow(window_);
            closeWindow();
        }
        // Goes back to the window that was current, unless that was the keyboard itself or has
        // been freed.
        if (current != window_ && current != kNoWindow && textWindow(current).state != WindowState::Free)
            selectTextWindow(current);
        window_ = kNoWindow;
        // The routine and the desk state hold shared pointers to this object, so letting both go
        // may destroy it. That is why they come after the last use of a member, and why callers of
        // `close` use nothing but local values afterwards.
        inputState().keyboardRoutine = nullptr;
        deskToolState().open = false;
        deskToolState().keyboard.reset();
    }

    /// The key routine: a poll that turns clicks on the keys into key codes.
    KeyCode poll() {
        // One key can produce two characters, as a ring before a letter that cannot take it does;
        // the second waits here and goes out before a new event is read.
        if (!queued_.empty()) {
            const KeyCode code = queued_.front();
            queued_.pop_front();
            return code;
        }
        // Whatever the input does with the mouse, the keys of the keyboard are pressed and let go.
        const ScopedValue mouseMode(inputState().mouseKeyMode, MouseKeyMode::Buttons);
        const KeyCode event = pollOrEscape();
        // The flag is removed for comparing only; `event` keeps it for the reader.
        const KeyCode code = event & ~key::kMouseFlag;
        if (code == key::kLeftPress) {
            // The press is used up by the keyboard, so it is taken here. An event that is returned
            // unchanged stays pending for the reader.
            takePendingEvent();
            return click();
        }
        // A release or drag that arrives outside a click being followed is swallowed, so the input
        // does not see it.
        if (code == key::kLeftRelease || code == key::kLeftDrag) {
            takePendingEvent();
            return key::kNone;
        }
        // The reader takes the other events of the mouse as they are.
        if (event == key::kNone || (event & key::kMouseFlag) != 0 || code >= key::kLeftHeld) return event;
        // Keys of a macro were meant for the input, not for this keyboard, which they close.
        if (inputState().lastKeyFromMacro) return close(), code;
        return typed(code);
    }

private:
    // Called only on opening, so every language switched to later has to fit the same size. The
    // English function row has 16 keys and 5 gaps, 16 * 4 + 5 * 2 = 74 cells; with the left margin
    // the inside is 75 wide and 5 * 2 - 1 = 9 high. The pad is 21 by 7.
    CellSize insideSize() const {
        if (kind_ == Kind::Pad) return {4 * kRowPitch - 1, 5 * kKeyPitch + 1};
        int widest = 0;
        for (const auto& row : keyboardLayout(static_cast<int>(deskToolState().language), false)) {
            int width = 0;
            for (const KeyboardKey& key : row) width += key.code == key::kNone ? kGapWidth : kKeyPitch;
            widest = std::max(widest, width);
        }
        return {5 * kRowPitch - 1, widest + 1};
    }

    // Needs the keyboard's window to be the current one, because deskCells counts from it; `draw`
    // sees to that.
    void layOut() {
        buttons_.clear();
        if (kind_ == Kind::Pad) {
            // clang-format off
            const std::array<std::pair<const char*, KeyCode>, 19> pad{{
                {"7", '7'}, {"8", '8'}, {"9", '9'}, {"Clr", key::kPadClear}, {"Bs", key::kBackspace},
                {"4", '4'}, {"5", '5'}, {"6", '6'}, {"Ins", key::kPadInsert}, {"Del", key::kPadDelete},
                {"1", '1'}, {"2", '2'}, {"3", '3'}, {"<-", key::kPadLeft}, {"->", key::kPadRight},
                {"0", '0'}, {".", '.'}, {"-", '-'}, {"Ent", key::kEnter},
            }};
            // clang-format on
            for (std::size_t i = 0; i < pad.size(); ++i) {
                // Five keys to a row: index 7, the "6", falls in row 1, column 2.
                const int row = static_cast<int>(i) / 5;
                int column = static_cast<int>(i) % 5;
                int width = kKeyWidth;
                // In the last row "0" is 3 + 4 = 7 cells wide and covers two columns, so the keys
                // after it move one to the right: index 16, the ".", stands in column 2 and Enter
                // in column 4.
                if (row == 3) {
                    column = i == 15 ? 0 : static_cast<int>(i) - 15 + 1;
                    if (i == 15) width += kKeyPitch;
                }
                buttons_.add({deskCells({row * kRowPitch, 1 + column * kKeyPitch}, {1, width}), centred(pad[i].first),
                              pad[i].second});
            }
            return;
        }
        const auto layout = keyboardLayout(static_cast<int>(deskToolState().language), shifted_);
        for (std::size_t row = 0; row < layout.size(); ++row) {
            int column = 1;
            for (const KeyboardKey& key : layout[row]) {
                if (key.code == key::kNone) {
                    column += kGapWidth;
                    continue;
                }
                buttons_.add(
                    {deskCells({static_cast<int>(row) * kRowPitch, column}, {1, kKeyWidth}), key.label, key.code});
                column += kKeyPitch;
            }
        }
    }

    // Lays the keys out anew each time, since Shift and the language change the labels and codes.
    // A latched Ctrl or Alt and an active Shift are drawn pressed, which keeps them visible
    // between clicks.
    void draw() {
        const TextWindowScope scope(window_);
        clearTextWindow();
        layOut();
        for (const DeskButton& button : buttons_.all()) {
            const bool held = button.code == latched_ || (button.code == kShift && shifted_);
            drawDeskButton(button, attribute_, held ? ButtonLook::Pressed : ButtonLook::Raised);
        }
        flushScreenUpdate();
    }

    void drawButton(std::size_t index, ButtonLook look) {
        const TextWindowScope scope(window_);
        drawDeskButton(buttons_.all()[index], attribute_, look);
        flushScreenUpdate();
    }

    KeyCode click() {
        const auto index = buttons_.at(mouseState().position);
        // A press beside the keys has already been taken by `poll` and has no further effect.
        if (!index) return key::kNone;
        drawButton(*index, ButtonLook::Pressed);
        // Waits for the release; other events that arrive meanwhile are taken and dropped. An
        // aborted run ends the wait without a key.
        while (true) {
            const KeyCode event = pollOrEscape();
            if (event == key::kNone) {
                if (aborted()) return key::kNone;
                waitForInputStep();
                continue;
            }
            takePendingEvent();
            if ((event & ~key::kMouseFlag) == key::kLeftRelease) break;
        }
        // Copied before `clicked` runs, because that may redraw and so rebuild `buttons_`.
        const KeyCode code = buttons_.all()[*index].code;
        // A latched key that is clicked again stays pressed for the moment; `clicked` unlatches it
        // and redraws the whole keyboard.
        if (code != latched_) drawButton(*index, ButtonLook::Raised);
        return kind_ == Kind::Pad ? padKey(code) : clicked(code);
    }

    // Serves clicked and typed keys alike: Enter and Esc close the pad and still reach the input.
    KeyCode padKey(KeyCode code) {
        if (code == key::kEnter || code == key::kEscape) close();
        return code;
    }

    /// A real key passes unchanged, but takes an accent that was clicked before it.
    KeyCode typed(KeyCode code) {
        if (kind_ == Kind::Pad) return padKey(code);
        // Blanks and control codes do not use up the accent; it goes on waiting for a letter. The
        // pending key is taken because the composed character replaces it.
        if (accent_ != key::kNone && code < key::kExtended && code > key::kSpace) {
            takePendingEvent();
            return finished(withAccent(code));
        }
        return finished(code);
    }

    KeyCode clicked(KeyCode code) {
        switch (code) {
            case kControl:
            case kAlt:
                // The same key again lets the latch go, and the other one replaces it: Ctrl
                // followed by Alt leaves only Alt.
                latched_ = latched_ == code ? key::kNone : code;
                draw();
                return key::kNone;
            case kShift:
                shifted_ = !shifted_;
                draw();
                return key::kNone;
            case kNextLanguage: {
                DeskToolState& state = deskToolState();
                // Goes round the three languages: after Slovak, (2 + 1) % 3 = 0 leads back to
                // English.
                state.language = static_cast<KeyboardLanguage>((static_cast<int>(state.language) + 1) % 3);
                draw();
                return key::kNone;
            }
            case kCaron:
            case kAcute:
            case kRing:
                if (deskToolState().language == KeyboardLanguage::English) return key::kNone;
                accent_ = code;
                presses_ = 1;
                return key::kNone;
            case kCountedAccent:
                // The first three presses stand for acute, caron and ring. The fourth clears the
                // accent, so a fifth starts again from 1.
                presses_ = accent_ == kCountedAccent ? presses_ + 1 : 1;
                accent_ = presses_ >= 4 ? key::kNone : kCountedAccent;
                return key::kNone;
            default: break;
        }
        // The latch holds for one key. It is cleared before the redraw, which therefore shows Ctrl
        // or Alt raised again.
        const KeyCode latched = std::exchange(latched_, key::kNone);
        if (latched != key::kNone) draw();
        // The latch is applied before the accent, so the accent test sees the code that Ctrl or
        // Alt has produced.
        code = withLatch(code, latched);
        if (accent_ != key::kNone && code > key::kSpace && code < key::kExtended) code = withAccent(code);
        return finished(code);
    }

    // The accent is used up whether or not it fits the letter. An acute before "b" is dropped and
    // "b" goes through; a ring before "b" gives "°" first and "b" on the next poll.
    KeyCode withAccent(KeyCode letter) {
        const KeyCode accent = std::exchange(accent_, key::kNone);
        const int presses = std::exchange(presses_, 0);
        if (const auto composed = composeKeyChar(accent, presses, letter)) {
            // Czech has no capital R with an acute: on its layout that letter takes the caron.
            if (deskToolState().language == KeyboardLanguage::Czech && *composed == characterCode("Ŕ"))
                return characterCode("Ř");
            return *composed;
        }
        if (accent == kRing || (accent == kCountedAccent && presses == 3)) {
            // The ring goes before a letter that cannot take it.
            queued_.push_back(letter);
            return characterCode("°");
        }
        return letter;
    }

    /// Enter, Esc and the function and cursor keys close the keyboard; the input takes them still.
    KeyCode finished(KeyCode code) {
        // Codes below this limit leave the keyboard open for the next key.
        if (code == key::kEnter || code == key::kEscape || code >= kFirstClosingCode) close();
        return code;
    }

    Kind kind_;
    Point corner_;
    bool shifted_;
    CellAttribute attribute_;
    // kNoWindow before opening and after closing; `close` and `isOpen` go by it.
    int window_ = kNoWindow;
    DeskButtons buttons_;
    // kControl, kAlt or kNone; Shift is kept in `shifted_` because it holds until it is clicked
    // again.
    KeyCode latched_ = key::kNone;
    KeyCode accent_ = key::kNone;
    // Tells the accents of the counted key apart; for a directly chosen accent it is set to 1 and
    // does not matter.
    int presses_ = 0;
    std::deque<KeyCode> queued_;
};

namespace {

void openKeyboard(OpenKeyboard::Kind kind, Point corner, bool shifted, int colourSet) {
    DeskToolState& state = deskToolState();
    // Waiting macro keys would close the keyboard as soon as `poll` met them, so it is not opened
    // at all.
    if (state.open || !threadDrawsOnScreen() || macroKeysWaiting()) return;
    auto keyboard = std::make_shared<OpenKeyboard>(kind, corner, shifted, deskAttribute(colourSet, kColours));
    // The state and the routine are set only after this, so a failed opening leaves nothing to
    // undo.
    if (!keyboard->open()) return;
    state.open = true;
    state.keyboard = keyboard;
    // The captured pointer keeps the keyboard alive for as long as the routine is installed.
    inputState().keyboardRoutine = [keyboard] { return keyboard->poll(); };
}

}  // namespace

// Set 0 selects the default colours without a font slot.
void textKeyboard(Point corner, bool shifted) { openKeyboard(OpenKeyboard::Kind::Text, corner, shifted, 0); }

void numericKeypad(Point corner, int colourSet) { openKeyboard(OpenKeyboard::Kind::Pad, corner, false, colourSet); }

void closeScreenKeyboard() {
    DeskToolState& state = deskToolState();
    if (!state.keyboard) return;
    // This copy keeps the object alive while `close` clears the routine and the desk state.
    const std::shared_ptr<OpenKeyboard> keyboard = state.keyboard;
    keyboard->close();
}

}  // namespace tuvak::inline menus
