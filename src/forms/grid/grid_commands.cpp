/*
 * Carries out the grid's numbered commands, with runCommand as the entry. It first serves the
 * commands that need no written record, then has leaveRecord write an edited one, and only then
 * runs those that read or choose rows. Commands on conditions and sorting report whether the rows
 * changed, and only then does the cursor go back to the first row. Visible columns stand before
 * the hidden ones in the same list, so hiding and restoring a column moves it across that border.
 * Changes to titles, columns and marks set layoutChanged, which a successful save clears.
 */
#include "forms/grid/grid_run.h"
#include "forms/grid/grid_viewer.h"

#include <fmt/format.h>

#include <algorithm>

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_layout_file.h"
#include "forms/grid/grid_operations.h"
#include "forms/grid/grid_rows.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "menus/desk/pick_list.h"
#include "menus/menu.h"
#include "menus/menu_source.h"
#include "print/print_block.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_ranges.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/clipboard.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/hint_box.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/line_editor.h"
#include "screen/main_window.h"
#include "screen/mouse.h"
#include "screen/text_window.h"
#include "screen/translation.h"
#include "screen/window_menu.h"
#include "screen/window_record.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/links/table_chain.h"
#include "tables/values/field_access.h"
#include "tables/values/output_line.h"
#include "tables/values/value_text.h"

// The grid's numbered commands: columns, the clipboard, titles and layouts, conditions and sorting.

namespace tuvak::inline forms::grid_run {
namespace {

// ---- columns

void hideColumn(GridState& grid, std::size_t index) {
    // The column goes to the end of the list, behind the visible ones. Hiding B in A B C D gives A
    // C D B, and hiddenCount must grow with the move, since the border between shown and hidden
    // columns depends on it. If B was among two fixed columns, one fixed column remains. The
    // callers make sure that another column stays visible.
    GridColumn column = std::move(grid.columns[index]);
    column.flags &= ~GridColumn::Visible;
    grid.columns.erase(grid.columns.begin() + static_cast<std::ptrdiff_t>(index));
    grid.columns.push_back(std::move(column));
    ++grid.hiddenCount;
    if (grid.shown.fixed > index) --grid.shown.fixed;
    grid.layoutChanged = true;
}

/// Hides the current column unless it is the last one shown.
void hideCurrentColumn(GridState& grid) {
    if (grid.visibleCount() <= 1) {
        information("Skrytí sloupce", "Nelze skrýt všechny sloupce!");
        return;
    }
    hideColumn(grid, grid.cursorColumn);
}

// Puts a hidden column right after the cursor's and moves the cursor onto it. With A B C visible,
// D E hidden and the cursor on A, restoring E gives A E B C D. The column is taken out and
// hiddenCount lowered before the place is computed, so that the limit is the end of the visible
// columns in the shortened list.
void showColumnAgain(GridState& grid, std::size_t hiddenIndex) {
    GridColumn column = std::move(grid.columns[hiddenIndex]);
    column.flags |= GridColumn::Visible;
    grid.columns.erase(grid.columns.begin() + static_cast<std::ptrdiff_t>(hiddenIndex));
    --grid.hiddenCount;
    const std::size_t place = std::min(grid.cursorColumn + 1, grid.visibleCount());
    grid.columns.insert(grid.columns.begin() + static_cast<std::ptrdiff_t>(place), std::move(column));
    grid.cursorColumn = place;
    grid.layoutChanged = true;
}

// Titles of the columns from `from` up to but not including `to`, in list order. A choice counted
// from 1 therefore stands for column `from` + choice - 1.
std::vector<std::string> columnTitles(const GridState& grid, std::size_t from, std::size_t to) {
    std::vector<std::string> titles;
    for (std::size_t i = from; i < to; ++i) titles.push_back(grid.columns[i].title);
    return titles;
}

// ---- the clipboard

/// The rows of the grid with the columns shown, a tab between cells and CR LF after each line.
std::string gridRowsText(GridState& grid) {
    const std::size_t visible = grid.visibleCount();
    std::string text;
    for (std::size_t i = 0; i < visible; ++i) text += (i ? "\t" : "") + grid.columns[i].title;
    text += "\r\n";
    // The walk reads into this copy, not into the record of the grid's current row.
    Record record = grid.row.record;
    // Number 0 starts the walk before the first row; after that it goes on from the row last
    // found. An abort ends it early, and the lines gathered so far are still returned.
    for (auto number = nextGridRow(grid, 0, 1, record); number && !aborted();
         number = nextGridRow(grid, *number, 1, record)) {
        for (std::size_t i = 0; i < visible; ++i) {
            const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[i]);
            // A column without an item gives an empty cell, which keeps its tab so that the later
            // cells stay under their titles.
            const std::string value = item ? formatFieldText(*item, record) : std::string();
            text += (i ? "\t" : "") + std::string(trim(value));
        }
        text += "\r\n";
    }
    return text;
}

void copyRowsToClipboard(NumberSettings& numbers, GridState& grid) {
    const int point = grid.options.value(GridOption::DecimalPoint);
    char& decimalPoint = numbers.decimalPoint;
    // The grid's own decimal point, if its option is set, replaces the shared setting. `given` has
    // to be in force before gridRowsText formats the values; an option of 0 or less keeps the
    // current character.
    const ScopedValue given(decimalPoint, point > 0 ? static_cast<char>(point) : decimalPoint);
    clipboardPutText(gridRowsText(grid));
}

// ---- commands

bool renameColumn(GridState& grid) {
    GridColumn& column = grid.columns[grid.cursorColumn];
    const auto title = promptLine(fromUtf8("Změna názvu sloupce"), column.title, kLongestTitle);
    // A cancelled prompt leaves the title alone and does not mark the layout as changed.
    if (!title) return true;
    column.title = *title;
    grid.layoutChanged = true;
    return true;
}

bool editTitle(GridState& grid) {
    const auto title = promptLine(fromUtf8("Změnit text nadpisu"), grid.window.title, kLongestTitle);
    if (!title) return true;
    grid.window.title = *title;
    // The window shows the translated title, while the grid keeps the text as it was typed.
    drawWindowTopSide(currentTextWindow().style.frame, translateText(grid.window.title));
    grid.layoutChanged = true;
    return true;
}

bool fixFirstColumns(GridState& grid) {
    // The old fixing and scrolling are dropped and the grid redrawn before the question.
    // Cancelling the list therefore leaves no column fixed, and the layout counts as changed
    // either way.
    grid.shown.fixed = 0;
    grid.shown.firstScrolled = 0;
    redrawGrid(grid);
    const int chosen = chooseFrom(grid, columnTitles(grid, 0, grid.visibleCount()), fromUtf8("Zafixovat po sloupec"));
    // `fixed` is a number of columns, so the choice counted from 1 is taken as it stands: choosing
    // the third title fixes three.
    if (chosen > 0) grid.shown.fixed = static_cast<std::size_t>(chosen);
    grid.layoutChanged = true;
    return true;
}

bool hideSeveralColumns(GridState& grid) {
    for (;;) {
        // The list is made anew on each turn, because hiding a column shifts the places of those
        // behind it.
        const int chosen = chooseFrom(grid, columnTitles(grid, 0, grid.visibleCount()), fromUtf8("Skrýt sloupce"));
        if (chosen <= 0 || aborted()) return true;
        if (grid.visibleCount() <= 1) {
            information("Skrytí sloupce", "Nelze skrýt všechny sloupce!");
            return true;
        }
        hideColumn(grid, static_cast<std::size_t>(chosen - 1));
        // With three columns shown and the cursor on the last, place 2, hiding one leaves two and
        // moves the cursor to place 1. The check above guarantees that at least one column is
        // left, so the subtraction cannot fall below zero.
        grid.cursorColumn = std::min(grid.cursorColumn, grid.visibleCount() - 1);
        redrawGrid(grid);
    }
}

bool restoreHiddenColumn(GridState& grid) {
    if (grid.hiddenCount == 0) {
        information("Vložení sloupce", "Nejsou žádné skryté sloupce!");
        return true;
    }
    // The hidden columns begin where the visible ones end. With 5 columns, 2 of them hidden,
    // `first` is 3 and the second choice means place 4.
    const std::size_t first = grid.visibleCount();
    const int chosen =
        chooseFrom(grid, columnTitles(grid, first, grid.columns.size()), fromUtf8("Vložení skrytého sloupce"));
    if (chosen > 0) showColumnAgain(grid, first + static_cast<std::size_t>(chosen - 1));
    return true;
}

bool setSumMark(GridState& grid, bool on) {
    GridColumn& column = grid.columns[grid.cursorColumn];
    column.flags = on ? column.flags | GridColumn::Summed : column.flags & ~GridColumn::Summed;
    grid.layoutChanged = true;
    return true;
}

bool printerSetup() {
    if (!inputClient().runPrinterCommand) {
        // Without printers there is nothing to set up: error 75, as for any statement without a handler.
        raiseRuntimeError(Error::UnknownStatement);
        // The command counts as handled even after the error, since a false result is what command
        // 400 gives.
        return true;
    }
    inputClient().runPrinterCommand(PrinterCommand::Setup);
    return true;
}

// ---- conditions and sorting

/// The relation for a condition on the current column: only equality for a text. Nothing when none is chosen.
std::optional<GridRelation> chooseRelation(GridRun& run) {
    const std::optional<ItemDescriptor> item = currentItem(run.grid);
    // Code list items are asked about like texts. A column without an item gets the full list of
    // relations.
    const bool text = item && (item->holdsText() || item->type == ItemType::CodeList);
    const int chosen =
        chooseFrom(run.grid, run.lists[static_cast<std::size_t>(text ? GridList::TextRelations : GridList::Relations)]);
    if (chosen <= 0) return std::nullopt;
    // The choice counts from 1 and the relations from 0. The same cast serves both lists, so the
    // lines of each must follow the order of GridRelation from its beginning.
    return static_cast<GridRelation>(chosen - 1);
}

/// How a new condition meets the one the current column has; a column without one takes it as it is.
std::optional<ConditionJoin> chooseJoin(GridRun& run) {
    if (trim(run.grid.columns[run.grid.cursorColumn].condition).empty()) return ConditionJoin::Replace;
    const int chosen = chooseFrom(run.grid, run.lists[static_cast<std::size_t>(GridList::Join)]);
    if (chosen <= 0) return std::nullopt;
    // The lines of the join list must stand in the order of ConditionJoin, as the choice is
    // converted by its place.
    return static_cast<ConditionJoin>(chosen - 1);
}

/// A condition on a value of the current column: the relation and the join are asked for.
bool filterCurrentColumn(GridRun& run, std::string_view value) {
    // Cancelling either question gives false, which tells runCommand that the rows are the same
    // and the cursor may stay.
    const auto relation = chooseRelation(run);
    if (!relation) return false;
    const auto join = chooseJoin(run);
    return join &&
           filterByValue(run.grid, run.context.settings().numbers, run.grid.cursorColumn, *relation, value, *join);
}

bool filterByThisValue(GridRun& run) {
    const auto relation = chooseRelation(run);
    if (!relation) return false;
    // No column or value is handed on here, unlike in filterCurrentColumn: filterByCellValue gets
    // only the grid, the number settings and the two answers.
    const auto join = chooseJoin(run);
    return join && filterByCellValue(run.grid, run.context.settings().numbers, *relation, *join);
}

/// The user blanks out what is not to be compared; the part left is the first run of characters that are not blank.
bool filterByPartOfCell(GridRun& run) {
    const std::optional<ItemDescriptor> item = currentItem(run.grid);
    if (!item || !item->holdsText()) {
        beep();
        return false;
    }
    const std::string text = formatFieldText(*item, run.grid.row.record);
    // The limit is the length of the text itself, but at least 1 for an empty cell.
    const auto marked = promptLine(fromUtf8("Označit podřetězec"), text, std::max<std::size_t>(text.size(), 1));
    if (!marked) return false;
    // If "Novak Jan" is turned into "   ak    ", `from` is 3 and `to` is 5, so the part starts at
    // character 3 and is 2 long. Blanks must replace the unwanted characters: deleting them would
    // shift the start. An answer of blanks alone sets no condition.
    const std::size_t from = marked->find_first_not_of(' ');
    if (from == std::string::npos) return false;
    // When no blank follows the part, find gives npos, and the limit turns that into the end of
    // the text.
    const std::size_t to = std::min(marked->find(' ', from), marked->size());
    // Start and length are counted in characters, since places in the string are bytes. Only these
    // two numbers go on to the filter, not the characters in the answer.
    const std::size_t start = characterCount(std::string_view(*marked).substr(0, from));
    const std::size_t length = characterCount(std::string_view(*marked).substr(from, to - from));
    const auto relation = chooseRelation(run);
    if (!relation) return false;
    const auto join = chooseJoin(run);
    return join && filterByMarkedText(run.grid, run.context.settings().numbers, start, length, *relation, *join);
}

bool filterByTypedValue(GridRun& run) {
    const auto value = promptLine(fromUtf8("Zadej hodnotu"), {}, kLongestCell);
    // Only a cancelled prompt stops here; an empty answer is still a value to compare with.
    return value && filterCurrentColumn(run, *value);
}

bool filterByChosenValue(GridRun& run) {
    const auto value = chooseColumnValue(run.context, run.grid, run.grid.cursorColumn);
    return value && filterCurrentColumn(run, *value);
}

bool filterByTypedCondition(GridRun& run) {
    const auto condition = promptLine(fromUtf8("Podmínka:"), {}, kLongestCell);
    if (!condition || trim(*condition).empty()) return false;
    // A condition that does not compile has been reported by the compiler, which waits for a key.
    const auto join = chooseJoin(run);
    return join && setColumnCondition(run.grid, run.grid.cursorColumn, *condition, *join);
}

void fitAllColumns(GridState& grid) {
    // The abort check stands in the loop because fitting goes column by column; those already
    // fitted keep their new widths.
    for (std::size_t i = 0; i < grid.visibleCount() && !aborted(); ++i) fitColumnWidth(grid, i);
    grid.layoutChanged = true;
}

/// A command that may change which rows there are and in what order; true when they changed.
bool runRowCommand(GridRun& run, int command) {
    GridState& grid = run.grid;
    const std::size_t column = grid.cursorColumn;
    // Several numbers lead to the same work, so a new number for an existing command only needs
    // another case label here.
    switch (command) {
        case 102: return dropAllConditions(grid);
        case 103: return dropAllSorting(grid);
        case 108: return toggleGlobalNegation(grid);
        case 202: return sortByColumn(run.context, grid, column, false);
        case 203: return sortByColumn(run.context, grid, column, true);
        case 206:
        case 304:
        case 308: return dropColumnCondition(grid, column);
        case 207:
        case 305: return dropColumnSort(run.context, grid, column);
        case 210: return negateColumnCondition(grid, column);
        case 301: return filterByThisValue(run);
        case 302: return filterByPartOfCell(run);
        case 303: return filterByTypedValue(run);
        case 306: return filterByChosenValue(run);
        case 307: return filterByTypedCondition(run);
        // An unknown number reports no change, and the cursor stays where it is.
        default: return false;
    }
}

}  // namespace

bool saveLayout(GridState& grid) {
    if (grid.options.value(GridOption::LayoutFileRules) & kNoSaving) return true;
    // The mark is cleared only after a successful save, so a failed or forbidden one leaves the
    // layout counted as changed.
    if (saveGridLayout(grid)) grid.layoutChanged = false;
    return true;
}

bool runCommand(GridRun& run, int command) {
    GridState& grid = run.grid;
    // Any command may change which records are rows.
    grid.rows.matching = -1;
    // Must come before the commands, many of which index the column under the cursor. Without
    // columns nothing is carried out, and only command 400 still gives false.
    if (grid.columns.empty()) return command != 400;
    // These return before leaveRecord is called, so a record being edited stays unwritten.
    switch (command) {
        case 101: return editTitle(grid);
        case 104: copyRowsToClipboard(run.context.settings().numbers, grid); return true;
        case 107: return fixFirstColumns(grid);
        case 109: return hideSeveralColumns(grid);
        case 111: return saveLayout(grid);
        case 201: return renameColumn(grid);
        case 204: hideCurrentColumn(grid); return true;
        case 205: return restoreHiddenColumn(grid);
        case 211:
        case 401: return setSumMark(grid, true);
        case 402: return setSumMark(grid, false);
        case 400: return false;
        case 403: return printerSetup();
        case 404: printScreen(PrintScreen::Graphic); return true;
        default: break;
    }
    // The rest read the rows again, so an edited record is written first.
    if (!leaveRecord(grid)) return true;
    // These work over the rows but do not choose or sort them, so they return without sending the
    // cursor to the first row.
    switch (command) {
        case 105:
        case 106: (void)printGridRows(run.context, grid, command == 105); return true;
        case 110: fitAllColumns(grid); return true;
        case 208: showColumnStatistics(grid, grid.cursorColumn, grid.colours.cursor); return true;
        case 209: fitColumnWidth(grid, grid.cursorColumn); return true;
        default: break;
    }
    // The abort is asked about after the command, which may itself have been interrupted; in that
    // case no search for the first row is started.
    if (runRowCommand(run, command) && !aborted()) {
        // The rows are others now: the first and last of them are looked for again from the top.
        grid.rows.first = 0;
        grid.rows.last = 0;
        standOnFirstRow(grid);
    }
    return true;
}

}  // namespace tuvak::inline forms::grid_run
