/*
 * Draws scroll bars and turns the mouse's position and button into scroll actions. A bar is laid
 * out along one axis, with an arrow button at each end and the track between them; offsets of the
 * thumb count from the end of the first button. The caller hands the same `ScrollBar` to
 * `scrollBarHitTest` again and again, and its grip remembers between calls what the mouse holds.
 * `listScrollThumb` brings the thumb to positions that were set elsewhere.
 */
#include "screen/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "screen/buttons.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

using Grip = ScrollBar::Grip;

constexpr int kTicksBeforeRepeat = 5;
constexpr int kShortestThumb = 50;
constexpr Rgb kTrackColour = greyRgb(183);

[[nodiscard]] bool isVertical(const ScrollBar& bar) { return bar.orientation == Orientation::Vertical; }
int lengthOf(const ScrollBar& bar) { return isVertical(bar) ? bar.area.height : bar.area.width; }
int trackLength(const ScrollBar& bar) { return std::max(0, lengthOf(bar) - 2 * bar.buttonSize); }
int thumbTravel(const ScrollBar& bar) { return trackLength(bar) - bar.thumbLength; }

/// A stretch of the bar, measured from its start.
Rect partOf(const ScrollBar& bar, int start, int length) {
    const Rect& area = bar.area;
    return isVertical(bar) ? Rect{area.top + start, area.left, length, area.width}
                           : Rect{area.top, area.left + start, area.height, length};
}

// Multiplies in 64 bits, so that a long track and a large count do not overflow. The result is cut
// towards zero, and a denominator of 0, as in a list of one entry, gives 0.
int scaled(int value, int numerator, int denominator) {
    return denominator > 0 ? static_cast<int>(std::int64_t{value} * numerator / denominator) : 0;
}

// Position 1 lies at offset 0 and position `count` at the full travel: with a travel of 600 and 61
// entries, position 31 gives 600 * 30 / 60 = 300. The count must be at least 1, which
// `measureThumb` sees to.
int thumbOffsetOf(const ScrollBar& bar) {
    const int last = bar.range.count - 1;
    return scaled(thumbTravel(bar), std::clamp(bar.range.position - 1, 0, last), last);
}

void measureThumb(ScrollBar& bar) {
    ScrollRange& range = bar.range;
    if (range.count < 1) range = {.visible = range.visible, .position = 0, .count = 1};
    const int track = trackLength(bar);
    const int share = range.total > 0 ? scaled(track, range.total - range.count, range.total)
                                      : scaled(track, std::min(range.visible, range.count), range.count);
    // The thumb is at least as long as a button but at most half the track, and on a very short
    // track it fills the track. With a track of 1000 and buttons of 160, 25 of 100 entries in view
    // give 250, 5 of 100 give 160 instead of 50, and 80 of 100 give 500.
    bar.thumbLength = std::min(track, std::max(kShortestThumb, std::min(std::max(share, bar.buttonSize), track / 2)));
    bar.thumbOffset = thumbOffsetOf(bar);
}

void drawTrack(const ScrollBar& bar) {
    const ScreenUpdate update;
    const OutsideVirtualArea onScreen;
    fillPixelsRgb(toPixels(partOf(bar, bar.buttonSize, trackLength(bar))), kTrackColour);
    drawArrowButton(partOf(bar, bar.buttonSize + bar.thumbOffset, bar.thumbLength), ButtonSymbol::None);
}

void drawArrows(const ScrollBar& bar) {
    const OutsideVirtualArea onScreen;
    const auto styleOf = [&](Grip arrow) { return bar.grip == arrow ? ButtonStyle::Pressed : ButtonStyle::Raised; };
    drawArrowButton(partOf(bar, 0, bar.buttonSize), isVertical(bar) ? ButtonSymbol::Up : ButtonSymbol::Left,
                    styleOf(Grip::FirstArrow));
    drawArrowButton(partOf(bar, lengthOf(bar) - bar.buttonSize, bar.buttonSize),
                    isVertical(bar) ? ButtonSymbol::Down : ButtonSymbol::Right, styleOf(Grip::SecondArrow));
}

void takeGrip(ScrollBar& bar, Grip grip) {
    if (std::exchange(bar.grip, grip) != grip) drawArrows(bar);
}

ScrollAction holdArrow(ScrollBar& bar, Grip arrow, const PointerState& pointer) {
    const bool first = bar.grip != arrow;
    if (!first && pointer.time < bar.nextRepeat) return ScrollAction::Nothing;
    takeGrip(bar, arrow);
    // Counted from this call and not from the time the repeat was due, so that late calls do not
    // cause a burst of steps.
    bar.nextRepeat = pointer.time + (first ? kTicksBeforeRepeat : 1) * kTick;
    return arrow == Grip::FirstArrow ? ScrollAction::LineBack : ScrollAction::LineForward;
}

/// `onTrack` is the pointer's distance from the start of the track.
ScrollAction dragThumb(ScrollBar& bar, int onTrack) {
    const int travel = thumbTravel(bar);
    const int offset = std::clamp(onTrack - bar.dragOffset, 0, travel);
    if (offset == bar.thumbOffset) return ScrollAction::Nothing;
    bar.thumbOffset = offset;
    drawTrack(bar);
    // Doubling before the division rounds to the nearest entry. With a travel of 600 and 4
    // entries, offset 290 gives 2, then (2 + 1) / 2 + 1 = 2, and offset 300 gives 3, then position
    // 3.
    const int position = (scaled(2 * offset, bar.range.count - 1, travel) + 1) / 2 + 1;
    return std::exchange(bar.range.position, position) != position ? ScrollAction::Moved : ScrollAction::Nothing;
}

}  // namespace

ScrollBar scrollBarCreate(Orientation orientation, int thickness, ScrollRange range) {
    Edges& edges = currentTextWindow().edges;
    // Copied before the window's edge moves, so the strip keeps the old outer edge and starts at
    // the new one.
    Edges strip = edges;
    if (orientation == Orientation::Vertical) {
        strip.left = edges.right -= thickness;
    } else {
        strip.top = edges.bottom -= thickness;
    }
    return scrollBarInit(orientation, strip.rect(), range);
}

ScrollBar scrollBarInit(Orientation orientation, Rect area, ScrollRange range) {
    ScrollBar bar{.orientation = orientation, .area = area, .range = range};
    const int thickness = isVertical(bar) ? area.width : area.height;
    // Half the length is the limit, so that both buttons fit. A bar 160 thick and 250 long gets
    // buttons of 120, whole pixels, and a track of 10.
    bar.buttonSize = std::max(0, roundedDown(std::min(thickness, lengthOf(bar) / 2), kTenthsPerPixel));
    measureThumb(bar);
    const ScreenUpdate update;
    drawArrows(bar);
    drawTrack(bar);
    return bar;
}

void listScrollThumb(ScrollBar& bar, int position) {
    // During a drag the thumb follows the mouse alone.
    if (bar.area.empty() || bar.grip == Grip::Thumb) return;
    bar.range.position = std::max(position, 0);
    const int offset = thumbOffsetOf(bar);
    if (std::exchange(bar.thumbOffset, offset) != offset) drawTrack(bar);
}

ScrollAction scrollBarHitTest(ScrollBar& bar, const PointerState& pointer) {
    const bool dragging = bar.grip == Grip::Thumb;
    if (!pointer.buttonDown || (!dragging && !bar.area.contains(pointer.position))) {
        takeGrip(bar, Grip::None);
        // A dragged thumb may rest between two entries; this snaps it to its position. The grip
        // must be gone first, or the call would do nothing.
        if (dragging) listScrollThumb(bar, bar.range.position);
        return ScrollAction::Outside;
    }
    const Point offset = pointer.position - bar.area.corner();
    const int onTrack = (isVertical(bar) ? offset.row : offset.column) - bar.buttonSize;
    if (dragging) return dragThumb(bar, onTrack);
    if (onTrack < 0) return holdArrow(bar, Grip::FirstArrow, pointer);
    if (onTrack >= trackLength(bar)) return holdArrow(bar, Grip::SecondArrow, pointer);

    const int onThumb = onTrack - bar.thumbOffset;
    const bool missedThumb = onThumb < 0 || onThumb >= bar.thumbLength;
    if (missedThumb && bar.pagesOnTrack) return onThumb < 0 ? ScrollAction::PageBack : ScrollAction::PageForward;
    takeGrip(bar, Grip::Thumb);
    // Keeps the grabbed point under the pointer. After a miss that is the middle: a thumb of 200
    // pressed at 500 moves to offset 400.
    bar.dragOffset = missedThumb ? bar.thumbLength / 2 : onThumb;
    return dragThumb(bar, onTrack);
}

}  // namespace tuvak::inline screen
