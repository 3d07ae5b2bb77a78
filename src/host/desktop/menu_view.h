#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/desktop/popup_menu.h"

namespace tuvak::host {

/// A window's menu bar or toolbar, with the menus and the tooltip that open over the window.
class MenuView {
public:
    using Clock = std::chrono::steady_clock;
    using PopupEnd = std::function<void(std::optional<int> command)>;

    static constexpr int kBarHeight = 34;
    static constexpr int kLargeBarHeight = 54;

    MenuView(UiFonts& fonts, std::function<void(int command)> onCommand)
        : fonts_(fonts), onCommand_(std::move(onCommand)) {}

    void setBar(Menu bar);
    void setLarge(bool large);
    void layOut(PixelSize window);
    /// Grows when the items need more than one row.
    int barHeight() const { return barHeight_; }

    /// Opens a menu of its own, whose outcome goes to `onEnd`.
    void openPopup(Menu menu, PixelPoint position, PopupEnd onEnd);
    void close() { finish(std::nullopt); }

    /// While a menu is open, or the bar has the keyboard, all input is this view's.
    [[nodiscard]] bool active() const { return current_.has_value() || !popups_.empty(); }
    [[nodiscard]] bool hasOpenMenu() const { return !popups_.empty(); }
    [[nodiscard]] bool wantsPointer(PixelPoint position) const {
        return active() || pressed_ || position.y < barHeight_;
    }

    void pointerMoved(PixelPoint position);
    void pointerLeft();
    void pointerPressed(PixelPoint position);
    void pointerReleased(PixelPoint position);

    /// Gives the bar the keyboard, or takes it back.
    void toggleKeyboard();
    /// Chooses the item with this access key, in the open menu or else in the bar; false when there is none.
    [[nodiscard]] bool typeAccessKey(char32_t character);
    void pressKey(Key key);

    void hideTooltip();
    /// When `passTime` has something to do.
    [[nodiscard]] std::optional<Clock::time_point> deadline() const;
    void passTime();

    void paint(Painter painter) const;
    PixelRect takeDamage() { return std::exchange(damage_, {}); }

private:
    struct Tooltip {
        std::string text;
        PixelRect anchor;
        Clock::time_point due;
        bool shown = false;
    };

    int rowHeight() const { return large_ ? kLargeBarHeight : kBarHeight; }
    int widthOf(const MenuItem& item) const;
    [[nodiscard]] std::optional<int> barItemAt(PixelPoint position) const;
    /// The deepest open menu under the pointer.
    [[nodiscard]] std::optional<std::size_t> popupAt(PixelPoint position) const;

    void enterBarItem(std::optional<int> index, bool open);
    void selectInPopup(std::size_t depth, std::optional<int> index);
    void openSubmenu();
    void activate();
    void finish(std::optional<int> command);
    void aimTooltip(const MenuItem* item, PixelRect anchor);

    void paintBarItem(Painter& painter, int index) const;
    void paintTooltip(Painter& painter) const;
    void damageAll() { damage_ = PixelRect::of(window_); }
    void damageBar() { damage_ = damage_.united({0, 0, barHeight_, window_.width}); }

    UiFonts& fonts_;
    std::function<void(int command)> onCommand_;
    Menu bar_;
    bool large_ = false;
    PixelSize window_;
    int barHeight_ = 0;
    std::vector<PixelRect> places_;

    std::optional<int> hovered_;
    std::optional<int> pressed_;
    std::optional<int> current_;  ///< the item of the bar that is open or has the keyboard
    std::vector<PopupMenu> popups_;
    Menu ownMenu_;
    PopupEnd onPopupEnd_;
    bool pointerEntered_ = false;  ///< a release chooses nothing in a menu that opened under the pointer
    std::optional<Tooltip> tooltip_;
    PixelRect damage_;
};

}  // namespace tuvak::host
