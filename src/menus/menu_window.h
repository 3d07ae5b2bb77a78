#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "menus/menu.h"
#include "runtime/scoped.h"
#include "screen/frames.h"
#include "screen/input.h"

/// What all kinds of menu need around their entries: a window, and the keyboard and mouse for a while.
namespace tuvak::inline menus {

/// What `readMenuKey` gives when the pointer moved with no button down.
constexpr KeyCode kPointerMoved = 900;

/// What `readMenuKey` gives when the time it was given has passed without an event.
constexpr KeyCode kRestTimeUp = 901;

/// Waits for a key, and meanwhile shows a hint beside a position once its time has come. With a time to wait, and no
/// event before it passes, gives kRestTimeUp then.
KeyCode readMenuKey(std::string_view hint, Point position,
                    std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

/// While it lives the menu has the input and no caret is shown. At its end the window is dealt with as the style
/// says, and the window that was current before is so again.
class MenuWindow {
public:
    explicit MenuWindow(MenuStyle::Ending ending);
    ~MenuWindow();
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    /// Opens a window whose area for text has the given size, whatever room its frame takes.
    [[nodiscard]] bool open(TitledWindow window, Size inner, const MenuPlace& place);
    /// `kNoWindow` for a menu without one.
    int index() const { return index_; }

private:
    MenuStyle::Ending ending_;
    int index_ = kNoWindow;
    const int previous_ = currentTextWindowIndex();
    const int caret_;
    const ScopedValue<MouseKeyMode> mouseMode_{inputState().mouseKeyMode, MouseKeyMode::Buttons};
    const ScopedValue<ListMode> listMode_{inputState().listMode, ListMode::List};
    const ScopedValue<bool> editing_{inputState().editingText, false};
};

}  // namespace tuvak::inline menus
