#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/grid/grid_state.h"
#include "forms/grid/grid_viewer.h"
#include "interp/context.h"

// What the grid's key loop and its commands share while one grid runs.

namespace tuvak::inline forms::grid_run {

using Operation = GridMarks::Operation;

inline constexpr int kBeepRefused = 4;
inline constexpr std::size_t kLongestTitle = 120;
inline constexpr std::size_t kLongestCell = 255;
inline constexpr std::size_t kLongestOutsideEdit = 40;
/// Option "ne": no question about saving the layout, no layout file read, no saving at all.
inline constexpr int kNoSaveQuestion = 1;
inline constexpr int kNoLayoutFile = 2;
inline constexpr int kNoSaving = 4;
/// Option "uo": a window and a colour line follow; the window stays open at the end.
inline constexpr int kWindowLinesFollow = 1;
inline constexpr int kWindowStays = 2;
/// Option "mn": the window menu may come from the file "grdmen".
inline constexpr int kMenuFromFile = 2;
inline constexpr int kTurnedTitles = 2;
/// How long a key is awaited before the window menu is looked at, in units of 1024 ms.
inline constexpr int kMenuPollUnits = 1;
inline constexpr int kCommandGroupSize = 100;

struct GridRun {
    InterpreterContext& context;
    GridState& grid;
    GridTextLists lists = defaultGridTextLists();
    GridKeyTable keys = gridKeys(context.settings().config.keyAssignments);
    bool ownsWindowMenu = false;
    /// The name on the parameter line is a file name as it stands, with no relation text after a comma.
    bool wholeName = false;
};

/// The texts, from UTF-8.
std::vector<std::string> listOf(std::initializer_list<std::string_view> texts);
void information(std::string_view title, std::string_view text);

int cellWidth();
[[nodiscard]] bool mayType(const GridState& grid);
std::optional<ItemDescriptor> currentItem(const GridState& grid);
/// Writes an edited record before the grid leaves it; false keeps the grid on it.
[[nodiscard]] bool leaveRecord(GridState& grid);
void startNewRecord(GridState& grid);
/// The first row, or a new record when the grid has none.
void standOnFirstRow(GridState& grid);
/// A pop-up menu under the current column; the chosen entry from 1, or 0.
int chooseFrom(const GridState& grid, std::vector<std::string> entries, std::string heading = {});

/// Saves the grid's layout file, unless option "ne" forbids it; answers true, for the grid goes on either way.
bool saveLayout(GridState& grid);

/// Runs one numbered command (0101 ... 0404); false when it ends the grid.
[[nodiscard]] bool runCommand(GridRun& run, int command);

}  // namespace tuvak::inline forms::grid_run
