#pragma once

#include <optional>
#include <string>

#include "forms/grid/grid_state.h"
#include "runtime/geometry.h"

// Moving through the rows of a grid and drawing them: the title band, the cells of a row, a page around the current
// record, the marks and the status in the bottom frame line. All of it draws into the current text window, which is
// the grid's.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// What a step through the rows answers.
enum class RowStep { Read = 51, None = 510 };

enum class RowDirection { First = 0, Next = 1, Previous = -1, Last = 2, Again = 3 };

/// Reads the first, next, previous or last row that meets the grid's conditions into `record`, or the current record
/// again. Without one `record` and `recordNumber` stay as they were.
RowStep gridRowStep(GridState& grid, RowDirection direction);

/// The nearest row from `from` in steps of `by` (not `from` itself), read into `record`.
[[nodiscard]] std::optional<RecordNumber> nextGridRow(GridState& grid, RecordNumber from, int by, Record& record);

/// The rows that a page holds below the title band, and the character width of the window.
int gridPageRows(const GridState& grid);
int gridCellWidth();

/// Where a point of the screen lies in the grid: the shown column under it, and the row of the page (-1 for the title
/// band); nothing outside the columns.
struct GridSpot {
    std::size_t column = 0;
    int row = -1;
};
[[nodiscard]] std::optional<GridSpot> gridSpotAt(const GridState& grid, Point point);

/// Draws the title band and decides which columns are shown; scrolls them so that the cursor column is whole.
void drawGridFrame(GridState& grid);
/// Draws the current record across the shown columns, on its row of the page.
void drawGridRow(GridState& grid, CellAttribute colour);
/// The text that a cell shows, fitted to `characters`: a number too wide is "#"s, a text is cut.
std::string gridCellText(GridState& grid, const GridColumn& column, RecordView record, int characters);

/// Moves the current row by `count` rows (0 redraws the page around it) and draws the page.
void moveGridRows(GridState& grid, int count);
/// Redraws the page around the current record, and the status.
void redrawGrid(GridState& grid);

/// The text "Vyhovuje  n řádků", or with `inTable` "V tabulce n řádků".
std::string matchCountText(RecordNumber count, bool inTable);
/// "OPR #00000003" for stored record 3, "VST #00000008" for a new record behind row 7.
std::string recordStatusText(const GridState& grid);
/// Draws the count and the record status in the bottom frame line.
void showGridStatus(GridState& grid);

/// Applies a pending mark operation to the current record; a mark beyond the list's room is refused with a beep.
void applyGridMark(GridState& grid);

/// Sets "$veta" and "$vstpol" in the calling program.
void publishGridPosition(interp::InterpreterContext& context, const GridState& grid);

}  // namespace tuvak::inline forms
