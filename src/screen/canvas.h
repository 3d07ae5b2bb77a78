#pragma once

#include <optional>
#include <vector>

#include "graphics/picture.h"
#include "screen/attribute.h"

namespace tuvak::inline screen {

struct Cell {
    char16_t character = u' ';  ///< Unicode
    CellAttribute attribute = 0;

    friend bool operator==(Cell, Cell) = default;
};

/// A piece of a canvas that was put aside.
struct CanvasPatch {
    PixelSize size;
    CellSize cellCount;
    std::vector<Cell> cells;
    std::optional<Picture> pixels;  ///< none when the canvas was not painted yet
};

/// Pixels, and beside them the characters they show.
///
/// Where nobody looks at the pixels, painting them is wasted. A canvas may therefore start with its cells alone; the
/// first call of `pixels` paints them all, and from then on both are kept in step.
class Canvas {
public:
    enum class Painting { AtOnce, WhenLookedAt };

    Canvas() = default;
    Canvas(PixelSize size, PixelSize cell, Painting painting);

    PixelSize size() const { return size_; }
    PixelRect bounds() const { return {0, 0, size_.height, size_.width}; }
    PixelSize cellSize() const { return cell_; }
    CellSize cellCount() const { return cellCount_; }

    [[nodiscard]] bool isPainted() const { return painted_; }
    Picture& pixels();

    /// A blank outside the canvas.
    Cell cellAt(CellPoint position) const;
    /// Notes a cell without drawing it.
    void noteCell(CellPoint position, Cell cell);
    /// The cells whose middles lie in the area; they may reach beyond the canvas.
    CellRect cellsIn(PixelRect area) const;

    /// Gives the cells of the area a value and its pixels the attribute's background.
    void fill(PixelRect area, Cell cell);
    /// Moves cells and pixels inside an area, up and left for positive values.
    void scroll(PixelRect area, PixelPoint by);
    /// Paints the pixels of an area from its cells.
    void repaint(CellRect area);

    CanvasPatch save(PixelRect area) const;
    void restore(const CanvasPatch& patch, PixelPoint corner);

private:
    CellRect cellBounds() const { return {0, 0, cellCount_.height, cellCount_.width}; }
    Cell* cellRow(int row) { return cells_.data() + static_cast<std::size_t>(row) * cellCount_.width; }

    PixelSize size_;
    PixelSize cell_{1, 1};
    CellSize cellCount_;
    std::vector<Cell> cells_;
    Picture pixels_;
    bool painted_ = true;
};

/// The multiples of a step next to a value, which may be negative.
constexpr int roundedDown(int value, int step) { return value - (value % step + step) % step; }
constexpr int roundedUp(int value, int step) { return -roundedDown(-value, step); }

/// Whole pixels of a measure in tenths, rounded down.
constexpr int toPixels(int tenths) { return roundedDown(tenths, kTenthsPerPixel) / kTenthsPerPixel; }
constexpr PixelPoint toPixels(Point point) { return {toPixels(point.row), toPixels(point.column)}; }
constexpr PixelSize toPixels(Size size) { return {toPixels(size.height), toPixels(size.width)}; }
constexpr PixelRect toPixels(Rect area) {
    return PixelRect::fromEdges(toPixels(area.top), toPixels(area.left), toPixels(area.bottom()),
                                toPixels(area.right()));
}
constexpr Point toTenths(PixelPoint point) { return {point.row * kTenthsPerPixel, point.column * kTenthsPerPixel}; }
constexpr Size toTenths(PixelSize size) { return {size.height * kTenthsPerPixel, size.width * kTenthsPerPixel}; }
constexpr Rect toTenths(PixelRect area) { return Rect::at(toTenths(area.corner()), toTenths(area.size())); }

/// A rectangle with a margin taken off each side.
template <typename Unit>
constexpr BasicRect<Unit> inset(BasicRect<Unit> area, int margin) {
    return {area.top + margin, area.left + margin, area.height - 2 * margin, area.width - 2 * margin};
}

}  // namespace tuvak::inline screen
