#include <algorithm>
#include <set>

#include "forms/grid/grid_operations.h"
#include "forms/thread_state.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "interp/registries.h"
#include "menus/menu.h"
#include "menus/menu_source.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/run_state.h"
#include "screen/dialogs.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"
#include "tables/storage/definition_search.h"
#include "tables/values/value_text.h"

// The grid's runs of the numbered utilities. Each writes the answers of the utility to a work file of the station,
// one answer to a line, and runs the utility over that file inside the grid's statement. A name or a condition that
// would not stay one line refuses the run.

namespace tuvak::inline forms {
namespace {

constexpr int kIndexUtility = 30;
constexpr int kTransferUtility = 24;
constexpr int kListingUtility = 13;
constexpr int kWidestPrintedColumn = 999;
constexpr std::string_view kParameterFile = "###000.bak";
constexpr std::string_view kSortIndexFile = "##!000.bak";
constexpr int kHighestPriority = 9;
constexpr std::string_view kAllRecords = ".se()";
constexpr std::string_view kNoOperation = ".co()";
constexpr std::string_view kSaveTitle = "Uložení";
constexpr std::string_view kSaveQuestion = "Uložit do RDA?";
constexpr int kAskBeforeWriting = 1;
constexpr std::string_view kChoiceTitle = "Vyberte hodnotu";
constexpr std::string_view kChoiceFooter = "ESC nic";

[[nodiscard]] bool oneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

/// Writes the answers to the work file and runs the utility over them. False when the file or the run failed.
[[nodiscard]] bool runOverFile(InterpreterContext& context, int utility, const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& answer : answers) {
        if (!oneLine(answer)) {
            beep();
            return false;
        }
        text += answer + '\n';
    }
    const std::string name = stationFileName(kParameterFile);
    if (!writeWholeFile(name, text)) return false;
    FileBlock file;
    if (!files::openForReading(file, name)) return false;
    FileLineSource lines(file);
    LineParameters parameters(lines);
    const auto& runner = utilityRegistry().runner;
    if (!runner) {
        raiseRuntimeError(Error::UnknownUtility);
        return false;
    }
    return runner(context, utility, parameters);
}

/// The data file of the grid's table, as the utilities name it again.
std::string tableFileName(const GridState& grid) { return grid.layout.fileName; }

std::string keyName(const GridState& grid, const GridColumn& column) {
    std::string name = gridColumnName(grid, column);
    if (column.arrayIndex > 0) name += "[" + std::to_string(column.arrayIndex) + "]";
    return column.descending() ? name + "-" : name;
}

/// The sort keys in the order of their priorities, as the index utility reads them: "name,other-.".
std::string sortKeys(const GridState& grid) {
    std::vector<const GridColumn*> keys;
    for (const GridColumn& column : grid.columns)
        if (column.sortPriority() > 0) keys.push_back(&column);
    std::ranges::stable_sort(keys, {}, &GridColumn::sortPriority);
    std::string text;
    for (const GridColumn* column : keys) text += (text.empty() ? "" : ",") + keyName(grid, *column);
    return text.empty() ? text : text + ".";
}

void setPriority(GridColumn& column, int priority, bool descending) {
    column.flags &= ~(GridColumn::SortPriorityMask | GridColumn::Descending);
    column.flags |= static_cast<std::uint32_t>(priority) << GridColumn::kSortPriorityShift;
    if (descending) column.flags |= GridColumn::Descending;
}

/// Closes up the priorities after one was taken away, so that they run from 1.
void renumberPriorities(GridState& grid) {
    std::vector<GridColumn*> keys;
    for (GridColumn& column : grid.columns)
        if (column.sortPriority() > 0) keys.push_back(&column);
    std::ranges::stable_sort(keys, {}, &GridColumn::sortPriority);
    for (std::size_t place = 0; place < keys.size(); ++place)
        setPriority(*keys[place], static_cast<int>(place) + 1, keys[place]->descending());
}

/// The layout of the table in file order again: the sort index is closed and its work file removed. When the table
/// cannot be opened so, the grid stays as it was.
void closeSortIndex(GridState& grid) {
    if (grid.sortIndex.empty()) return;
    std::string_view rest = grid.layout.fileName;
    std::optional<LoadedTable> plain = loadTableDefinition(rest);
    if (!plain || !plain->layout || !openLayoutTable(*plain->layout, grid.readOnly ? OpenMode::Read : OpenMode::Update))
        return;
    releaseLayoutChain(grid.layout);
    grid.layout = std::move(*plain->layout);
    discardWorkFile(grid.sortIndex);
    grid.sortIndex.clear();
}

/// Builds the index of the sort keys over the grid's rows and shows the table through it.
[[nodiscard]] bool applySorting(InterpreterContext& context, GridState& grid) {
    grid.layoutChanged = true;
    grid.rows.last = 0;
    const std::string keys = sortKeys(grid);
    if (keys.empty()) {
        closeSortIndex(grid);
        return true;
    }
    const std::string table = tableFileName(grid);
    // The index file is held open while the rows show through it; it must be let go before it is built again.
    closeSortIndex(grid);
    if (!grid.sortIndex.empty()) return false;
    const std::string index = stationFileName(kSortIndexFile);
    // The index leaves out the column conditions: the grid tests them on every row itself, and they may change while
    // the rows stay in this order.
    GridState withoutColumns;
    withoutColumns.conditions.base = grid.conditions.base;
    withoutColumns.conditions.window = grid.conditions.window;
    withoutColumns.showDeleted = grid.showDeleted;
    if (!runOverFile(context, kIndexUtility, {table, index, keys, utilityRunCondition(withoutColumns)})) return false;
    std::string_view rest = index;
    std::optional<LoadedTable> sorted = loadTableDefinition(rest);
    if (!sorted || !sorted->layout) return false;
    if (!openLayoutTable(*sorted->layout, grid.readOnly ? OpenMode::Read : OpenMode::Update)) return false;
    releaseLayoutChain(grid.layout);
    grid.layout = std::move(*sorted->layout);
    grid.sortIndex = index;
    return true;
}

}  // namespace

const GridState* currentGrid() { return formsThread().runningGrid; }

CurrentGridScope::CurrentGridScope(const GridState& grid) : previous_(formsThread().runningGrid) {
    formsThread().runningGrid = &grid;
}
CurrentGridScope::~CurrentGridScope() { formsThread().runningGrid = previous_; }

bool sortByColumn(InterpreterContext& context, GridState& grid, std::size_t column, bool descending) {
    if (column >= grid.columns.size()) return false;
    GridColumn& sorted = grid.columns[column];
    int highest = 0;
    for (const GridColumn& other : grid.columns)
        if (&other != &sorted) highest = std::max(highest, other.sortPriority());
    if (sorted.sortPriority() == 0 && highest >= kHighestPriority) {
        beep();
        return false;
    }
    setPriority(sorted, sorted.sortPriority() > 0 ? sorted.sortPriority() : highest + 1, descending);
    return applySorting(context, grid);
}

bool dropColumnSort(InterpreterContext& context, GridState& grid, std::size_t column) {
    if (column >= grid.columns.size() || grid.columns[column].sortPriority() == 0) return false;
    setPriority(grid.columns[column], 0, false);
    renumberPriorities(grid);
    return applySorting(context, grid);
}

bool dropAllSorting(GridState& grid) {
    for (GridColumn& column : grid.columns) setPriority(column, 0, false);
    const bool sorted = !grid.sortIndex.empty();
    closeSortIndex(grid);
    grid.layoutChanged = true;
    grid.rows.last = 0;
    return sorted;
}

std::optional<std::string> chooseColumnValue(InterpreterContext& /*context*/, GridState& grid, std::size_t column) {
    if (column >= grid.columns.size()) return std::nullopt;
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[column]);
    if (!item) return std::nullopt;
    std::set<std::string> values;
    forEachGridRow(grid, [&](RecordView record) { values.insert(cellValueText(*item, record)); });
    if (aborted()) return std::nullopt;
    MenuTexts texts;
    texts.heading = fromUtf8(kChoiceTitle);
    texts.bottomText = fromUtf8(kChoiceFooter);
    texts.entries.assign(values.begin(), values.end());
    texts.sort();
    const MenuOutcome outcome = showMenu(MenuRequest{.colours = {.endKey = key::kEscape}}, texts);
    if (outcome.choice < 1 || outcome.choice > texts.count()) return std::nullopt;
    return std::string(texts.text(outcome.choice - 1));
}

bool printGridRows(InterpreterContext& context, GridState& grid, bool preview) {
    std::string columns;
    std::vector<std::string> headings;
    for (const GridColumn& column : grid.columns) {
        const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
        if (!column.visible() || !item || item->isOutside()) continue;
        const int width = column.displayLength != 0 ? std::abs(column.displayLength) : displayWidthOf(*item);
        std::string digits = std::to_string(std::clamp(width, 1, kWidestPrintedColumn));
        digits.insert(0, 3 - std::min<std::size_t>(digits.size(), 3), '0');
        columns += keyName(grid, {.itemOffset = column.itemOffset, .arrayIndex = column.arrayIndex}) + ":" + digits;
        if (column.summed()) columns += '+';
        columns += ' ';
        const std::string heading(trim(withoutAttributeCodes(column.title)));
        headings.push_back(heading.empty() ? gridColumnName(grid, column) : heading);
    }
    if (columns.empty()) return false;
    // Naming "id" switches it off, so that the listing asks for the headings.
    std::string options = preview ? "ti,id" : "lp,id";
    if (!grid.marks.empty() || grid.marks.mode != 0) options += ",et";
    if (grid.showDeleted) options += ",vm";
    std::vector<std::string> answers{options + ".", tableFileName(grid), columns + "en"};
    answers.insert(answers.end(), headings.begin(), headings.end());
    answers.push_back(grid.layout.definition->name);
    answers.push_back(utilityRunCondition(grid));
    answers.emplace_back(".");
    const CurrentGridScope marks(grid);
    return runOverFile(context, kListingUtility, answers);
}

bool writeOutRows(InterpreterContext& context, GridState& grid) {
    if (grid.writeOut.option == 0 && !grid.writeOut.selected) return false;
    if ((grid.writeOut.option & kAskBeforeWriting) &&
        showMessageBox(fromUtf8(kSaveQuestion), fromUtf8(kSaveTitle), BoxIcon::Question, BoxButtons::OkCancel) ==
            BoxAnswer::Cancel) {
        runState().utilityGaveUp = true;
        return false;
    }
    std::vector<std::string> answers;
    if (grid.writeOut.option != 0) answers.emplace_back("et.");
    answers.push_back(tableFileName(grid));
    answers.push_back(grid.writeOut.parameters);
    answers.push_back(grid.writeOut.selected ? utilityRunCondition(grid) : std::string(kAllRecords));
    answers.emplace_back(kNoOperation);
    const CurrentGridScope marks(grid);
    return runOverFile(context, kTransferUtility, answers);
}

}  // namespace tuvak::inline forms
