/*
 * Keeps a grid of character cells and, once somebody needs it, a picture of the same content.
 * Changes go to the cells in any case and to the picture only when `painted_` is set; the first
 * call of `pixels` sets it and paints what the cells hold by then. Areas come in pixels and are
 * matched to whole cells by `cellsIn`, so the two sides can differ at the edges of an area.
 */
#include "screen/canvas.h"

#include <algorithm>
#include <cstring>

#include "screen/cell_font.h"
#include "screen/palette.h"
#include "screen/screen_fonts.h"

namespace tuvak::inline screen {

// A cell side of at least 1 keeps the divisions valid. Counts are rounded up, so a cut-off cell at
// the edge counts too: 25 pixels with cells of 8 give 4 columns. The later initialisers read the
// corrected members and depend on their order in the class.
Canvas::Canvas(PixelSize size, PixelSize cell, Painting painting)
    : size_{std::max(size.height, 0), std::max(size.width, 0)},
      cell_{std::max(cell.height, 1), std::max(cell.width, 1)},
      cellCount_{(size_.height + cell_.height - 1) / cell_.height, (size_.width + cell_.width - 1) / cell_.width},
      cells_(static_cast<std::size_t>(cellCount_.height) * cellCount_.width),
      painted_(painting == Painting::AtOnce) {
    if (painted_) pixels_ = Picture(size_);
}

Picture& Canvas::pixels() {
    if (!painted_) {
        pixels_ = Picture(size_);
        // Must be set before `repaint`, which does nothing on an unpainted canvas.
        painted_ = true;
        repaint(cellBounds());
    }
    return pixels_;
}

Cell Canvas::cellAt(CellPoint position) const {
    if (!cellBounds().contains(position)) return {};
    return cells_[static_cast<std::size_t>(position.row) * cellCount_.width + position.column];
}

void Canvas::noteCell(CellPoint position, Cell cell) {
    if (cellBounds().contains(position)) cellRow(position.row)[position.column] = cell;
}

CellRect Canvas::cellsIn(PixelRect area) const {
    // With cells of 8, an edge at 4 belongs to cell 0 and one at 5 to cell 1. Rounding down also
    // holds for negative edges: -4 gives cell -1.
    const auto nearest = [](int edge, int cell) { return roundedDown(edge + (cell - 1) / 2, cell) / cell; };
    return CellRect::fromEdges(nearest(area.top, cell_.height), nearest(area.left, cell_.width),
                               nearest(area.bottom(), cell_.height), nearest(area.right(), cell_.width));
}

void Canvas::fill(PixelRect area, Cell cell) {
    // A user colour can be redefined at any time, so it cannot wait to be painted.
    if (painted_ || isUserColour(cell.attribute)) pixels().fill(area, coloursOf(cell.attribute).background);
    const CellRect cells = cellsIn(area).intersected(cellBounds());
    for (int row = cells.top; row < cells.bottom(); ++row) std::fill_n(cellRow(row) + cells.left, cells.width, cell);
}

void Canvas::scroll(PixelRect area, PixelPoint by) {
    if (painted_) pixels_.scroll(area, by);
    // The shift becomes the nearest number of whole cells, which can be 0 for a small one.
    const CellPoint step = cellsIn(PixelRect::at(by, {})).corner();
    const CellRect cells = cellsIn(area).intersected(cellBounds());
    // The cells whose targets also lie in the area. Those that nothing moves onto keep their old
    // values.
    const CellRect kept = cells.intersected(cells.moved(step));
    for (int index = 0; index < kept.height; ++index) {
        // Rows are taken from the side they move towards, so that none is overwritten before it is
        // read. With a step of -1 over rows 0 to 4, row 3 goes to 4 first, then 2 to 3.
        const int row = step.row < 0 ? kept.bottom() - 1 - index : kept.top + index;
        std::memmove(cellRow(row - step.row) + (kept.left - step.column), cellRow(row) + kept.left,
                     kept.width * sizeof(Cell));
    }
}

void Canvas::repaint(CellRect area) {
    if (!painted_) return;
    area = area.intersected(cellBounds());
    for (int row = area.top; row < area.bottom(); ++row) {
        for (int column = area.left; column < area.right(); ++column) {
            const Cell cell = cellRow(row)[column];
            const ColourPair colours = coloursOf(cell.attribute);
            const PixelRect box = PixelRect::at({row * cell_.height, column * cell_.width}, cell_);
            pixels_.fill(box, colours.background);
            // Clipping to the box keeps a wide glyph out of the neighbouring cells.
            paintCharacter(pixels_, box.corner(), fontOf(cell.attribute), cell.character, colours.foreground, box);
        }
    }
}

CanvasPatch Canvas::save(PixelRect area) const {
    const CellRect cells = cellsIn(area);
    if (area.empty()) return {};
    CanvasPatch patch{.size = area.size(), .cellCount = cells.size()};
    patch.cells.reserve(static_cast<std::size_t>(cells.height) * cells.width);
    for (int row = cells.top; row < cells.bottom(); ++row) {
        for (int column = cells.left; column < cells.right(); ++column) patch.cells.push_back(cellAt({row, column}));
    }
    if (painted_) patch.pixels = pixels_.copy(area);
    return patch;
}

void Canvas::restore(const CanvasPatch& patch, PixelPoint corner) {
    // A patch with pixels makes an unpainted canvas paint itself first.
    if (patch.pixels) pixels().paste(*patch.pixels, corner);
    // The count comes from the patch, not from a new rounding, so the loop reads exactly the cells
    // that `save` stored, in the same row order.
    const CellRect cells = CellRect::at(cellsIn(PixelRect::at(corner, {})).corner(), patch.cellCount);
    auto cell = patch.cells.begin();
    for (int row = cells.top; row < cells.bottom(); ++row) {
        for (int column = cells.left; column < cells.right(); ++column) noteCell({row, column}, *cell++);
    }
    if (!patch.pixels) repaint(cells);
}

}  // namespace tuvak::inline screen
