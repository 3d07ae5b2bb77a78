#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "host/desktop/painter.h"

namespace tuvak::host {

/// Copies a part of one bitmap into another of the same size.
void copyPixels(const PixelView& from, Image& to, PixelRect area);

/// The part of a window that shows the program's bitmap and caret: with scroll bars where it is too small, and
/// centred and enlarged by a whole factor where it is larger.
class Viewport {
public:
    static constexpr int kScrollBarWidth = 14;

    void setArea(PixelRect area);
    PixelRect area() const { return area_; }

    void update(const PixelView& bitmap, PixelRect changed);
    PixelSize bitmapSize() const { return bitmap_.size; }

    void setOverlay(std::shared_ptr<const Image> image, PixelPoint position);
    void setCaret(PixelRect caret);
    PixelRect caret() const { return caret_; }
    void showCaret(bool shown);

    void scrollTo(PixelPoint position);
    void scrollIntoView(PixelRect part);

    PixelPoint toBitmap(PixelPoint inWindow) const;
    PixelRect toWindow(PixelRect inBitmap) const;

    /// True when the press lies on a scroll bar; `drag` then follows the pointer until `release`.
    [[nodiscard]] bool press(PixelPoint position);
    [[nodiscard]] bool dragging() const { return grip_.has_value(); }
    void drag(PixelPoint position);
    void release();

    void paint(Painter painter) const;
    /// What must be painted again, once.
    PixelRect takeDamage() { return std::exchange(damage_, {}); }

private:
    enum class Axis { Vertical, Horizontal };
    struct Grip {
        Axis axis;
        int offset;  ///< of the pointer from the start of the thumb
    };

    void layOut();
    PixelPoint origin() const;
    /// Empty where the bitmap fits.
    PixelRect track(Axis axis) const;
    PixelRect thumb(Axis axis) const;
    void damage(PixelRect inBitmap) { damage_ = damage_.united(toWindow(inBitmap).intersected(view_)); }

    Image bitmap_;
    std::shared_ptr<const Image> overlay_;
    PixelPoint overlayPosition_;
    PixelRect caret_;
    bool caretShown_ = true;

    PixelRect area_;
    PixelRect view_;  ///< the area without its scroll bars
    int zoom_ = 1;
    PixelPoint scroll_;
    std::optional<Grip> grip_;
    PixelRect damage_;
};

}  // namespace tuvak::host
