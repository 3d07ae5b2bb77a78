/*
 * Maps a bitmap into a rectangle of a window and back. `layOut` derives the view and the zoom from
 * the area and the bitmap's size, `scrollTo` keeps the scroll position in range, and `origin`
 * combines them into the window position of the bitmap's corner, on which both conversions and
 * `paint` rest. Changes gather in `damage_` until the owner takes it. A press on a scroll bar sets
 * `grip_`, and `drag` does nothing without it.
 */
#include "host/desktop/viewport.h"

#include <algorithm>

namespace tuvak::host {
namespace {

constexpr int kThumbMargin = 3;
constexpr int kShortestThumb = 24;

/// The offset nearest to `offset` at which a view shows a stretch, or at least its start.
int offsetShowing(int offset, int viewLength, int start, int length) {
    // Moves as little as possible, and the start wins when the stretch is longer than the view.
    // For a view of 100 and a stretch of 20 from 250, offset 0 becomes 170, 300 becomes 250, and
    // 200 stays.
    return std::min(std::max(offset, start + length - viewLength), start);
}

}  // namespace

void copyPixels(const PixelView& from, Image& to, PixelRect area) {
    area = area.intersected(PixelRect::of(to.size));
    for (int y = area.top; y < area.bottom() && !area.empty(); ++y) {
        // One index serves both bitmaps, so their widths must agree. Widening before the
        // multiplication keeps large bitmaps from overflowing an int.
        const std::size_t start = static_cast<std::size_t>(y) * to.size.width + area.left;
        std::copy_n(from.data + start, area.width, to.pixels.data() + start);
    }
}

void Viewport::setArea(PixelRect area) {
    area_ = area;
    layOut();
}

void Viewport::layOut() {
    const PixelSize size = bitmap_.size;
    view_ = area_;
    // One bar can make the other necessary.
    for (int pass = 0; pass < 2; ++pass) {
        if (size.height > view_.height) view_.width = area_.width - kScrollBarWidth;
        // The second pass serves a horizontal bar that comes first. In an area 200 wide and 100
        // high, a bitmap 250 wide and 95 high takes 14 off the height; only then does 95 exceed
        // the remaining 86 and bring the vertical bar.
        if (size.width > view_.width) view_.height = area_.height - kScrollBarWidth;
    }
    // The largest whole factor that fits both ways: a view 1000 wide and 450 high gives a bitmap
    // of 320 by 200 the smaller of 3 and 2. The test for pixels also prevents a division by zero.
    zoom_ = bitmap_.pixels.empty() ? 1 : std::max(std::min(view_.height / size.height, view_.width / size.width), 1);
    scrollTo(scroll_);
    damage_ = area_;
}

void Viewport::update(const PixelView& bitmap, PixelRect changed) {
    if (bitmap.size != bitmap_.size) {
        // The new image must be in place before `layOut`, which reads its size. It starts without
        // the old content, so the whole bitmap counts as changed.
        bitmap_ = makeImage(bitmap.size);
        changed = PixelRect::of(bitmap.size);
        layOut();
    }
    copyPixels(bitmap, bitmap_, changed);
    damage(changed);
}

void Viewport::setOverlay(std::shared_ptr<const Image> image, PixelPoint position) {
    overlay_ = std::move(image);
    overlayPosition_ = position;
    damage_ = area_;
}

void Viewport::setCaret(PixelRect caret) {
    // The old place is damaged as well, or the inverted caret would remain there.
    damage(std::exchange(caret_, caret));
    damage(caret_);
}

void Viewport::showCaret(bool shown) {
    if (std::exchange(caretShown_, shown) != shown) damage(caret_);
}

void Viewport::scrollTo(PixelPoint position) {
    // Scrolling counts in bitmap pixels. It can differ from zero only where the bitmap exceeds the
    // view, and there the zoom is 1, so `origin` subtracts it unscaled.
    const PixelPoint allowed{std::clamp(position.y, 0, std::max(bitmap_.size.height - view_.height, 0)),
                             std::clamp(position.x, 0, std::max(bitmap_.size.width - view_.width, 0))};
    if (std::exchange(scroll_, allowed) != allowed) damage_ = area_;
}

void Viewport::scrollIntoView(PixelRect part) {
    if (part.empty()) return;
    scrollTo({offsetShowing(scroll_.y, view_.height, part.top, part.height),
              offsetShowing(scroll_.x, view_.width, part.left, part.width)});
}

PixelPoint Viewport::origin() const {
    return {view_.top + std::max(view_.height - bitmap_.size.height * zoom_, 0) / 2 - scroll_.y,
            view_.left + std::max(view_.width - bitmap_.size.width * zoom_, 0) / 2 - scroll_.x};
}

PixelPoint Viewport::toBitmap(PixelPoint inWindow) const {
    const PixelPoint corner = origin();
    // A point beside the bitmap gives the nearest pixel on its edge.
    return {std::clamp((inWindow.y - corner.y) / zoom_, 0, std::max(bitmap_.size.height - 1, 0)),
            std::clamp((inWindow.x - corner.x) / zoom_, 0, std::max(bitmap_.size.width - 1, 0))};
}

PixelRect Viewport::toWindow(PixelRect inBitmap) const {
    const PixelPoint corner = origin();
    return {corner.y + inBitmap.top * zoom_, corner.x + inBitmap.left * zoom_, inBitmap.height * zoom_,
            inBitmap.width * zoom_};
}

PixelRect Viewport::track(Axis axis) const {
    if (axis == Axis::Vertical) return {view_.top, view_.right(), view_.height, area_.width - view_.width};
    return {view_.bottom(), view_.left, area_.height - view_.height, view_.width};
}

PixelRect Viewport::thumb(Axis axis) const {
    PixelRect shape = track(axis);
    if (shape.empty()) return {};
    const bool vertical = axis == Axis::Vertical;
    int& start = vertical ? shape.top : shape.left;
    int& length = vertical ? shape.height : shape.width;
    const int visible = length;
    // The extra pixel keeps the divisor below above zero.
    const int total = std::max(vertical ? bitmap_.size.height : bitmap_.size.width, visible + 1);
    length = std::min(std::max(visible * visible / total, kShortestThumb), visible);
    // With 300 of 900 pixels visible the thumb is 100 long, and a scroll of 300 out of 600 puts it
    // 100 along the track.
    start += (visible - length) * (vertical ? scroll_.y : scroll_.x) / (total - visible);
    return shape;
}

bool Viewport::press(PixelPoint position) {
    for (const Axis axis : {Axis::Vertical, Axis::Horizontal}) {
        if (!track(axis).contains(position)) continue;
        const PixelRect shape = thumb(axis);
        const bool vertical = axis == Axis::Vertical;
        const int offset = vertical ? position.y - shape.top : position.x - shape.left;
        // On the thumb, the pointer keeps its place. Elsewhere on the track the grip is the
        // thumb's middle, so the `drag` below centres the thumb on the pointer at once.
        grip_ = Grip{axis, shape.contains(position) ? offset : (vertical ? shape.height : shape.width) / 2};
        damage_ = area_;
        drag(position);
    }
    return dragging();
}

void Viewport::drag(PixelPoint position) {
    if (!grip_) return;
    const PixelRect shape = thumb(grip_->axis);
    const auto offsetFor = [this](int pointer, int visible, int thumbLength, int total) {
        // The inverse of the sum in `thumb`: a pointer at 150 with a grip of 50 gives 100 * 600 /
        // 200 = 300. Results out of range are left to `scrollTo`.
        return (pointer - grip_->offset) * (total - visible) / std::max(visible - thumbLength, 1);
    };
    if (grip_->axis == Axis::Vertical) {
        scrollTo({offsetFor(position.y - view_.top, view_.height, shape.height, bitmap_.size.height), scroll_.x});
    } else {
        scrollTo({scroll_.y, offsetFor(position.x - view_.left, view_.width, shape.width, bitmap_.size.width)});
    }
}

void Viewport::release() {
    grip_.reset();
    damage_ = area_;
}

void Viewport::paint(Painter painter) const {
    if (view_ != area_) painter.fill(area_, theme::kBar);
    for (const Axis axis : {Axis::Vertical, Axis::Horizontal}) {
        painter.fillRounded(thumb(axis).inset(kThumbMargin), kScrollBarWidth / 2 - kThumbMargin,
                            grip_ && grip_->axis == axis ? theme::kSoftText : theme::kOutline);
    }
    Painter inside = painter.clipped(view_);
    // The order matters: the caret inverts what the bitmap has drawn, and the overlay covers both.
    // The clipping keeps a scrolled bitmap off the bars.
    inside.fill(view_, theme::kBackdrop);
    inside.drawImage(bitmap_, origin(), zoom_);
    if (caretShown_) inside.invert(toWindow(caret_));
    if (overlay_) {
        const PixelRect corner = toWindow({overlayPosition_.y, overlayPosition_.x, 1, 1});
        inside.drawImage(*overlay_, {corner.top, corner.left}, zoom_);
    }
}

}  // namespace tuvak::host
