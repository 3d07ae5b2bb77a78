/*
 * Gives a menu its window and reads its keys. MenuWindow saves the current window, caret and input
 * modes when it is made, `open` adds the window, and the destructor puts back what was saved;
 * `readMenuKey` waits for one key with a hint beside it.
 */
#include "menus/menu_window.h"

#include <algorithm>

#include "screen/cursor.h"
#include "screen/hint_box.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {

KeyCode readMenuKey(std::string_view hint, Point position, std::optional<std::chrono::steady_clock::time_point> until) {
    if (until) {
        // Rounded up, so that a last fraction of a millisecond is still waited for and not taken
        // as time up.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero() || waitForEventFor(left, true) == key::kNone) return kRestTimeUp;
    }
    const auto poll = [&] {
        const KeyCode event = pollOrEscape();
        if (event == key::kNone && !hint.empty()) showHintBox(HintMode::Beside, position, hint);
        return event == key::kMouseFlag ? kPointerMoved : event;
    };
    if (!hint.empty()) showHintBox(HintMode::Restart, position, hint);
    // Locals end in reverse order: the hook goes first, so `poll` cannot show the box again once
    // it is hidden.
    const OnExit hide(hideHintBox);
    const ScopedValue hook(inputState().keyHook, poll);
    return getKey();
}

MenuWindow::MenuWindow(MenuStyle::Ending ending) : ending_(ending), caret_(cursorChar()) {
    showTextWindowStack();
    setCursorChar(kNoCaret);
}

MenuWindow::~MenuWindow() {
    // The window may have been closed in the meantime. With the ending Stay it is left as it is.
    // The previous window is selected last, so that it ends up current.
    if (index_ != kNoWindow && textWindow(index_).state != WindowState::Free) {
        selectTextWindow(index_);
        if (ending_ == MenuStyle::Ending::Close) closeWindow();
        if (ending_ == MenuStyle::Ending::Hide) hideTextWindow();
    }
    if (previous_ != kNoWindow && textWindow(previous_).state != WindowState::Free) selectTextWindow(previous_);
    setCursorChar(caret_);
}

// Heights are rounded up to rows: with cells 16 high, 50 becomes 64 and 48 stays. The screen
// limits the whole window, so the text area can turn out smaller than asked. After a failure
// `index_` is still `kNoWindow`.
bool MenuWindow::open(TitledWindow window, Size inner, const MenuPlace& place) {
    const ScreenUpdate update;
    const Size screen = currentWindowRecord().screenSize;
    const CellMetrics cell = screenState().cell;
    // Windows are whole rows high.
    inner.height += (cell.height - inner.height % cell.height) % cell.height;
    const auto openWith = [&](Size frame) {
        const Size size{std::min(inner.height + frame.height, screen.height),
                        std::min(inner.width + frame.width, screen.width)};
        window.area = Rect::at(place.cornerFor(size), size);
        return showTextWindow(window);
    };
    const bool framed = (window.flags & window_flag::kAllSides) != 0;
    const Size frame = framed ? Size{2 * cell.height, 2 * cell.width} : Size{};
    if (!openWith(frame)) return false;

    // A panel tells how thick its borders are only by being opened.
    if (usesPanels()) {
        // What the text area lacks is added to the frame for a second opening: 64 wanted and 58
        // found makes the window 6 higher.
        const Size lacking{inner.height - currentTextWindow().edges.height(),
                           inner.width - currentTextWindow().edges.width()};
        closeWindow();
        if (!openWith({frame.height + lacking.height, frame.width + lacking.width})) return false;
    }
    index_ = currentTextWindowIndex();
    return true;
}

}  // namespace tuvak::inline menus
