#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "host/desktop/box_view.h"
#include "host/desktop/menu_view.h"
#include "host/desktop/sdl.h"
#include "host/desktop/viewport.h"

namespace tuvak::host {

/// One window of the desktop: the program's bitmap, the menu bar above it and any box over both. Input goes to the
/// box, else to the menus, else to the sink. It appears when it first has something to show. Main thread only.
class DesktopWindow {
public:
    using Clock = std::chrono::steady_clock;

    /// The height of a usual title bar, for placing windows before the desktop has drawn one.
    static constexpr int kTitleBarHeight = 30;

    DesktopWindow(WindowId id, InputSink& sink, UiFonts& fonts, PixelRect workArea);

    SDL_Window* handle() const { return window_.get(); }

    void open(const WindowOptions& options);
    void setTitle(std::string title);
    void setTrayTip(std::string tip);
    void setShowState(ShowState state);
    ShowState showState() const { return state_; }
    void moveTo(PixelPoint position);
    void setMovable(bool movable);
    void setIcon(std::shared_ptr<const Image> icon);
    PixelRect contentRect() const;
    void fitTo(PixelRect part);

    /// Opens the window, or resizes it, when its viewport has got a bitmap of a new size.
    void followBitmap();
    void setOverlay(std::shared_ptr<const Image> image, PixelPoint position) {
        viewport_.setOverlay(std::move(image), position);
    }
    void setCaret(PixelRect caret);
    Viewport& viewport() { return viewport_; }

    void setPointerShape(PointerShape shape) { pointerShape_ = shape; }
    /// The shape for where the pointer is now.
    PointerShape pointerShape() const;
    void movePointer(PixelPoint position);

    void setMenuBar(Menu bar);
    void setLargeButtons(bool large);
    void hideTooltip() { menu_.hideTooltip(); }
    void showPopupMenu(Menu menu, PixelPoint position, MenuView::PopupEnd onEnd);
    void showBox(MessageBox box, std::function<void(int button)> onAnswer);
    [[nodiscard]] bool showsBox() const { return !boxes_.empty(); }
    void dismissDialogs();

    void handle(const SDL_Event& event);

    /// Paints what has changed. Returns when it wants to be called again though nothing happens.
    [[nodiscard]] std::optional<Clock::time_point> refresh();

private:
    struct OpenBox {
        BoxView view;
        std::function<void(int button)> onAnswer;
    };

    void ensureOpen();
    void bringToUser();
    void applyTitle();
    void applyIcon();
    void resizeContent(PixelSize size);
    void layOut();

    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const KeyEvent& event);
    void handleText(std::string_view text);
    void handleMotion(PixelPoint position);
    void handleButton(const SDL_MouseButtonEvent& event);
    void handleWheel(bool up);
    void handleDrop();
    void reportButton(int button, bool down);
    [[nodiscard]] bool programHoldsButton() const { return pointer_.left || pointer_.right || pointer_.middle; }
    void closeAnsweredBox();

    [[nodiscard]] std::optional<Clock::time_point> blinkCaret();
    void paint(PixelRect area);

    InputSink& sink_;
    UiFonts& fonts_;
    const PixelRect workArea_;
    SdlWindow window_;
    Image frame_;
    PixelRect damage_;

    Viewport viewport_;
    MenuView menu_;
    std::deque<OpenBox> boxes_;

    std::string title_;
    std::string trayTip_;
    std::shared_ptr<const Image> icon_;  ///< null for our own
    ShowState state_ = ShowState::Normal;
    PixelSize contentSize_;
    PixelSize followedSize_;
    std::optional<PixelPoint> position_;  ///< as the program asked for it
    std::optional<PixelPoint> pinnedAt_;
    bool movable_ = true;
    bool focused_ = true;
    Clock::time_point caretMovedAt_;

    PointerEvent pointer_;
    PixelPoint pointerInWindow_;
    PointerShape pointerShape_ = PointerShape::Arrow;
    bool dropText_ = false;
    bool altAlone_ = false;  ///< Alt is down, and nothing else has happened since
};

}  // namespace tuvak::host
