#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "screen/screen_state.h"

namespace tuvak::inline screen {

/// In the order of their letters, "bjdtvs".
enum class LineKind { None, Single, Double, Block, UpperOrLeftBar, LowerOrRightBar };

/// One box of a row. Its corners lie in the cells `corner` and `corner + size`.
struct BoxSection {
    CellPoint corner;
    CellSize size;
    LineKind top = LineKind::None;
    LineKind bottom = LineKind::None;
    LineKind left = LineKind::None;
    LineKind right = LineKind::None;
    std::optional<CellAttribute> fill;
};

/// Draws lines and boxes on a grid of cells, counted from 0.
class BoxPainter {
public:
    virtual ~BoxPainter() = default;

    /// Without a colour, cells keep theirs and pen lines take the window's.
    void setLineColour(CellAttribute attribute) { lineColour_ = attribute; }

    /// `step` leads from each cell to the next. `LineKind::None` erases.
    virtual void drawStraightLine(CellPoint start, CellPoint step, int count, LineKind kind) = 0;
    virtual void drawSection(const BoxSection& section) = 0;
    /// Centres a text on the edge that starts at a corner.
    void drawEdgeText(CellPoint corner, int width, std::string_view text);

protected:
    BoxPainter(Rect area, CellMetrics cell) : area_(area), cell_(cell) {}

    Point cornerOf(CellPoint cell) const {
        return {area_.top + cell.row * cell_.height, area_.left + cell.column * cell_.width};
    }
    Point baseLineOf(CellPoint cell) const { return cornerOf(cell) + Point{cell_.ascent(), 0}; }
    virtual CellAttribute colourAt(CellPoint cell) const = 0;

    Rect area_;
    CellMetrics cell_;
    std::optional<CellAttribute> lineColour_;
};

/// Line characters that join those in the area, or in graphic mode pen lines.
std::unique_ptr<BoxPainter> makeBoxPainter(Rect area, CellMetrics cell);

}  // namespace tuvak::inline screen
