#pragma once

#include "screen/scroll_bar.h"
#include "screen/text_window.h"

namespace tuvak::inline screen {

/// The content of a window that shows only a part of it. Text is placed in it as if the window were as large as the
/// content and never scrolled.
struct VirtualArea {
    Size size;
    Point view;  ///< the point of the content in the window's corner
    Canvas canvas;
    ScrollBar verticalBar;    ///< with an empty area unless the content is taller than the window
    ScrollBar horizontalBar;  ///< likewise for wider content
};

/// The room that a scroll bar of the window's virtual area takes: its width beside the content (the vertical bar) and
/// its height below it (the horizontal bar).
Size scrollBarThickness(const TextWindow& window);

/// Gives the current window the pending virtual size of `screenState()`, if there is one, and scroll bars.
/// A size smaller than the window is an error.
void setupVirtualArea();

/// Scrolls the current window's content so that this point of it lies in the corner, as far as that is possible.
void scrollVirtualArea(Point view);

/// Scrolls the current window's content just enough to show the area.
void scrollWindowToRect(Rect area);

/// Lets the mouse work the scroll bars of the current window; true when it was on one of them.
[[nodiscard]] bool scrollVirtualAreaByMouse(const PointerState& pointer);

/// Where something is drawn: the screen, or the virtual area of the current window.
class DrawingTarget {
public:
    enum class Layer { Content, Screen };
    explicit DrawingTarget(Layer layer = Layer::Content);

    /// False in the threads that draw nothing.
    explicit operator bool() const { return canvas_ != nullptr; }
    Canvas& canvas() const { return *canvas_; }

    /// From the window's coordinates to those of the canvas.
    PixelPoint place(PixelPoint point) const { return point - origin_; }
    PixelRect place(PixelRect area) const { return area.moved(PixelPoint{} - origin_); }

    /// Brings a changed area of the canvas to the display.
    void changed(PixelRect area) const;

private:
    WindowRecord* record_ = nullptr;
    Canvas* canvas_ = nullptr;
    const TextWindow* scrolled_ = nullptr;
    PixelPoint origin_;
};

/// Draws on the screen itself for a while, though the current window has a virtual area: frames and scroll bars.
class [[nodiscard]] OutsideVirtualArea {
public:
    OutsideVirtualArea() : window_(currentTextWindow()), area_(std::move(window_.virtualArea)) {}
    ~OutsideVirtualArea() { window_.virtualArea = std::move(area_); }
    OutsideVirtualArea(const OutsideVirtualArea&) = delete;
    OutsideVirtualArea& operator=(const OutsideVirtualArea&) = delete;

private:
    TextWindow& window_;
    std::shared_ptr<VirtualArea> area_;
};

}  // namespace tuvak::inline screen
