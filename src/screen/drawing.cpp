/*
 * Draws fills, lines, pictures and frames into the canvas of the current text window. Each basic
 * operation opens a DrawingTarget, gives up if there is none, converts screen coordinates with
 * place, changes the pixels and reports the same area through changed. Lines alone pass through
 * the pen's transformation; fills, pictures and frames take their coordinates as given.
 */
#include "screen/drawing.h"

#include <algorithm>
#include <cstdint>

#include "graphics/picture_store.h"
#include "graphics/shapes.h"
#include "runtime/error_report.h"
#include "screen/process_state.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

/// Farther than any screen reaches, and near enough to walk a line to.
constexpr int kFarthest = 1'000'000;

// Bounds the result before it is narrowed to int, and keeps the walk along a slanted line finite
// in practice.
int withinReach(std::int64_t coordinate) {
    return static_cast<int>(std::clamp<std::int64_t>(coordinate, -kFarthest, kFarthest));
}

// The box that a straight stroke covers. The pen extends down and right from each point: from (5,
// 10) to (5, 20) with a pen 2 high and 3 wide, it is 2 rows high and 13 columns wide.
PixelRect spanned(PixelPoint a, PixelPoint b) {
    return PixelRect::at(a, pen().size).united(PixelRect::at(b, pen().size));
}

}  // namespace

Pen& pen() { return screenProcess().pen.get(); }

PixelPoint transformPoint(PixelPoint point) {
    const Transformation map = pen().transformation.value_or(Transformation{});
    // The products are formed in 64 bits, since two large ints would overflow an int.
    const std::int64_t row = point.row;
    const std::int64_t column = point.column;
    const int divisor = map.divisor != 0 ? map.divisor : 1;
    // The division drops the fraction towards zero, and the origin is added afterwards, unscaled.
    // With rowFromRow 3, divisor 2 and origin row 10, row 5 gives 15 / 2 = 7, then 17. A divisor
    // of 0 counts as 1.
    return {withinReach((row * map.rowFromRow + column * map.rowFromColumn) / divisor + map.origin.row),
            withinReach((row * map.columnFromRow + column * map.columnFromColumn) / divisor + map.origin.column)};
}

void fillPixelsRgb(PixelRect area, Rgb colour) {
    const DrawingTarget target;
    if (!target || area.empty()) return;
    target.canvas().pixels().fill(target.place(area), colour);
    // The change is reported in canvas coordinates, like the fill; passing the unplaced area would
    // mark the wrong pixels.
    target.changed(target.place(area));
}

void fillPixels(PixelRect area, int colour) { fillPixelsRgb(area, paletteRgb(colour)); }

Rgb screenPixelRgb(PixelPoint point) {
    const DrawingTarget target;
    return target ? target.canvas().pixels().at(target.place(point)) : 0;
}

void drawLine(PixelPoint from, PixelPoint to, int colour) {
    from = transformPoint(from);
    to = transformPoint(to);
    // A level or upright line is a single rectangle. The points are transformed already, and
    // fillPixels does not transform them again.
    if (from.row == to.row || from.column == to.column) return fillPixels(spanned(from, to), colour);
    const DrawingTarget target;
    if (!target) return;
    Picture& picture = target.canvas().pixels();
    const Rgb ink = paletteRgb(colour);
    linePlot(target.place(from), target.place(to),
             [&](PixelPoint point) { picture.fill(PixelRect::at(point, pen().size), ink); });
    // One report for the whole line, covering the pen's size at both ends.
    target.changed(target.place(spanned(from, to)));
}

void drawLine(Point from, Point to, int colour) { drawLine(toPixels(from), toPixels(to), colour); }

Picture grabPicture(PixelRect area) {
    const DrawingTarget target;
    // Without a target, or for a size that is not allowed, the caller gets an empty picture.
    return target && isPictureSizeAllowed(area.size()) ? target.canvas().pixels().copy(target.place(area)) : Picture();
}

void drawPicture(const Picture& picture, PixelRect from, PixelPoint corner) {
    const DrawingTarget target;
    if (!target) return;
    target.canvas().pixels().paste(picture, from, target.place(corner));
    target.changed(PixelRect::at(target.place(corner), from.size()));
}

void drawPicture(const Picture& picture, PixelPoint corner) { drawPicture(picture, picture.bounds(), corner); }

void drawPictureScaled(const Picture& picture, PixelRect area) {
    if (area.height == 0) area.height = picture.size().height;
    if (area.width == 0) area.width = picture.size().width;
    if (const DrawingTarget target; target) {
        target.canvas().pixels().pasteScaled(picture, target.place(area), target.canvas().bounds());
        target.changed(target.place(area));
    }
}

bool drawImageSlot(int slot, PixelRect area) {
    // The pointer is null for a bad number, and a valid slot may still hold no pixels. True means
    // that the slot had a picture, even if there was no target to draw on.
    const StoredPicture* stored = imageHandleSlot(slot);
    if (!stored || stored->pixels.empty()) return false;
    drawPictureScaled(stored->pixels, area);
    return true;
}

void draw3dFrame(PixelRect area, int thickness, int light, int dark) {
    const ScreenUpdate update;
    // Each round paints a ring one pixel wide and moves inwards, stopping early when the area is
    // used up. The dark sides come last and so own the top right and bottom left corners.
    for (; thickness > 0 && !area.empty(); --thickness, area = inset(area, 1)) {
        fillPixels({area.top, area.left, 1, area.width}, light);
        fillPixels({area.top, area.left, area.height, 1}, light);
        fillPixels({area.bottom() - 1, area.left, 1, area.width}, dark);
        fillPixels({area.top, area.right() - 1, area.height, 1}, dark);
    }
}

void draw3dFrame(Rect area, int thickness, int light, int dark) {
    // The thickness is in tenths of a pixel here; one that rounds down to nothing still draws one
    // pixel.
    draw3dFrame(toPixels(area), std::max(1, toPixels(thickness)), light, dark);
}

void drawFieldFrame3d(Rect field) {
    // A negative inset grows the area, so both rings lie outside the field and leave its contents
    // alone.
    draw3dFrame(inset(field, -2 * kTenthsPerPixel), kTenthsPerPixel, colour::kGrey, colour::kWhite);
    draw3dFrame(inset(field, -kTenthsPerPixel), kTenthsPerPixel, colour::kBlack, colour::kLightGrey);
}

void drawBevelLine(PixelPoint start, int length, BevelDirection direction) {
    const bool horizontal = direction == BevelDirection::Horizontal;
    PixelRect line = PixelRect::at(start, horizontal ? PixelSize{1, length} : PixelSize{length, 1});
    // Three lines side by side, each one pixel below or to the right of the last, so the ridge
    // extends from the start point in that direction.
    for (const Rgb colour : {greyRgb(140), kWhiteRgb, greyRgb(200)}) {
        fillPixelsRgb(line, colour);
        line = line.moved(horizontal ? PixelPoint{1, 0} : PixelPoint{0, 1});
    }
}

}  // namespace tuvak::inline screen
