#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/grid/grid_state.h"
#include "screen/keys.h"

// The grid viewer and editor: a table as rows and columns, its keys, its pop-up and window menus and its commands.

namespace tuvak::inline runtime {
struct KeyAssignments;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct InterpreterContext;
class StatementRegistry;
class UtilityRegistry;
}  // namespace tuvak::inline interp

namespace tuvak::inline forms {

/// The six lists of texts that the pop-up menus show: the grid, column and cell menus, the relations, those of a
/// text column, and how a new condition meets the old one.
enum class GridList { Grid = 0, Column, Cell, Relations, TextRelations, Join };
using GridTextLists = std::array<std::vector<std::string>, 6>;

/// The lists as the system has them, in the internal code page.
GridTextLists defaultGridTextLists();
/// Replaces texts from a "grd4" file: six sections, each ended by a line "/", each other line a two-digit item
/// number, one separator and the text. An item number of 0 or beyond the list is error 373, which gives false.
[[nodiscard]] bool applyGridTexts(GridTextLists& lists, const std::vector<std::string>& lines);

/// The built-in definition of the window menu: indent for the levels, a four-digit command and its label, "$" last.
std::vector<std::string> defaultGridMenuLines();
/// The lines of a definition as the window menu reads them: a command becomes the item's action.
std::vector<std::string> windowMenuItemLines(const std::vector<std::string>& definition);

/// The keys of the grid, in the order in which a key-assignment file gives them.
enum class GridKey {
    Up,
    Down,
    Insert,
    Delete,
    Left,
    Right,
    CellMenu,
    Escape,
    Refresh,
    Tab,
    Help,
    PageUp,
    PageDown,
    FirstRow,
    LastRow,
    Home,
    End,
    FirstRowToo,
    LastShown,
    ColumnMenu,
    ColumnMenuToo,
    GridMenuToo,
    AltT,
    AltU,
    ToggleMark,
    MarkFilter,
    GridMenu
};
inline constexpr std::size_t kGridKeyCount = 27;
using GridKeyTable = std::array<KeyCode, kGridKeyCount>;
/// Without a key-assignment file; the section "gird" of that file replaces them by position.
GridKeyTable gridKeys(const KeyAssignments& assignments);

/// `grd` and `%grd`: reads the option list and the name from the current parameter line and shows the grid.
void runGrd(interp::InterpreterContext& context);

/// The grid over a table that another tool opens by its file name: the parameter line is "!" and the name, which is
/// taken whole, commas and all.
void runGridOnTable(interp::InterpreterContext& context, std::string_view fileName);

/// The grid as utility 33.
void registerGridUtility(interp::UtilityRegistry& utilities);

}  // namespace tuvak::inline forms
