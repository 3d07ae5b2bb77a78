#pragma once

#include <optional>

#include "graphics/picture.h"
#include "screen/attribute.h"

// Pixels, lines and pictures in the current text window. Colours are palette indexes, positions count from the corner
// of the screen, and whatever lies off it is left out.

namespace tuvak::inline screen {

/// Maps the coordinates of a drawing to the screen: origin + (row, column) * matrix / divisor.
struct Transformation {
    int rowFromRow = 1;
    int rowFromColumn = 0;
    int columnFromRow = 0;
    int columnFromColumn = 1;
    int divisor = 1;
    PixelPoint origin;
};

struct Pen {
    PixelSize size{1, 1};
    std::optional<Transformation> transformation;
};

Pen& pen();
PixelPoint transformPoint(PixelPoint point);

/// Black off the screen.
Rgb screenPixelRgb(PixelPoint point);

/// A line with the pen, both ends included.
void drawLine(PixelPoint from, PixelPoint to, int colour);
void drawLine(Point from, Point to, int colour);

/// Paints pixels and leaves the cells alone.
void fillPixels(PixelRect area, int colour);
void fillPixelsRgb(PixelRect area, Rgb colour);

Picture grabPicture(PixelRect area);
void drawPicture(const Picture& picture, PixelPoint corner);
void drawPicture(const Picture& picture, PixelRect from, PixelPoint corner);
/// Draws a picture stretched over an area; a height or width of 0 is the picture's own.
void drawPictureScaled(const Picture& picture, PixelRect area);
/// Used by the dialog panels.
/// Draws the picture of a slot stretched over an area; a height or width of 0 is the picture's own.
/// False for an empty slot, and after the error for a bad number.
[[nodiscard]] bool drawImageSlot(int slot, PixelRect area);

/// A frame inside the area: the top and left in one colour, the bottom and right in another.
void draw3dFrame(PixelRect area, int thickness, int light, int dark);
void draw3dFrame(Rect area, int thickness, int light, int dark);

/// The frame of an input field, two pixels deep around its area, as the dialog panels and the forms draw it.
void drawFieldFrame3d(Rect field);

/// A ridge three pixels thick.
enum class BevelDirection { Horizontal, Vertical };
void drawBevelLine(PixelPoint start, int length, BevelDirection direction);

}  // namespace tuvak::inline screen
