#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/grid/grid_state.h"
#include "screen/canvas.h"

// The layout file of a grid (".grd"): the table, the record condition, the window, the colours and one line for each
// column. It is text, a line each, and is read line by line when the grid starts.

namespace tuvak::inline forms {

/// The name of the layout file for the name that the grid was given: its extension replaced by ".grd".
std::string gridLayoutName(std::string_view name);

/// The window line: codes, place and size in pixels, the two colours, the title and the bottom text.
std::string gridWindowLine(const GridState& grid);
/// The colour line with the grid's eight colours.
std::string gridColourLine(const GridState& grid);
/// The line of one column; nothing for a column that the file leaves out (a record-trailer value).
[[nodiscard]] std::optional<std::string> gridColumnLine(const GridState& grid, const GridColumn& column);
/// Every line of the file in its order: table, condition, window, colours, visible columns, hidden ones.
std::vector<std::string> gridLayoutLines(const GridState& grid);

/// Writes the file under a work name and puts it in place; each line ends in CR LF.
[[nodiscard]] bool saveGridLayout(const GridState& grid);
/// The lines of the file without their line ends; nothing when it cannot be opened.
[[nodiscard]] std::optional<std::vector<std::string>> readGridLayoutFile(std::string_view name);

/// Reads a window line into the grid: its flags, geometry (tenths), colours, title and bottom text. False, and the
/// grid untouched, when the line does not begin with "{".
[[nodiscard]] bool readGridWindowLine(std::string_view line, GridState& grid);
/// Reads up to eight colours of a colour line. False when the line does not begin with "{".
[[nodiscard]] bool readGridColourLine(std::string_view line, GridState& grid);
/// Reads a column line and appends its column, hidden ones behind the visible. A name that the table does not have is
/// error 69, which gives false.
[[nodiscard]] bool readGridColumnLine(std::string_view line, GridState& grid);

/// The width of a column as the file gives it (whole cells plus 3 pixels), in tenths.
std::int32_t columnWidthFromFile(int pixels, std::optional<int> cells, int cellWidth);

}  // namespace tuvak::inline forms
