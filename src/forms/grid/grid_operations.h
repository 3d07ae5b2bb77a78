#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/grid/grid_state.h"
#include "runtime/number.h"

// What the grid viewer does with a column or with the whole set of its rows: conditions built from a cell's value,
// sorting, the value choice, printing and writing out through the numbered utilities, the write of the record under
// edit, the mark filter and the statistics of a column. Each function is one command of the viewer; the viewer
// redraws afterwards. Commands that a user can abandon answer false when nothing changed.

namespace tuvak::inline runtime {
struct NumberSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// The relations that the operator list offers, in its order.
enum class GridRelation { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

/// How a new column condition meets the one the column has.
enum class ConditionJoin { Replace, And, Or };

// ---- the item of a column

/// The item that the column shows (an element's descriptor for an array column); nothing when the column names none.
[[nodiscard]] std::optional<ItemDescriptor> gridColumnItem(const GridState& grid, const GridColumn& column);
/// The item's name as the layout file and "$vstpol" write it: trailing blanks cut.
std::string gridColumnName(const GridState& grid, const GridColumn& column);

// ---- conditions

/// A cell's value as a condition takes it: a text, date or period as shown, a number in plain digits.
std::string cellValueText(const ItemDescriptor& item, RecordView record);

/// The condition "name relation literal" for a value of the column. Nothing when the value cannot stay one literal
/// (it holds a line end or the quote that encloses it, a sign or a wildcard that would change its meaning) or the
/// relation does not suit the column; the caller beeps. A leading sign counts only where the number settings enable
/// "minus".
[[nodiscard]] std::optional<std::string> cellConditionText(const GridState& grid, const NumberSettings& numbers,
                                                           const GridColumn& column, GridRelation relation,
                                                           std::string_view value);

/// Commands 0301 and 0303: a condition on `value` for the column, joined to what it had. False (with a beep) when
/// the value cannot be written as one literal or the condition does not compile; the column then keeps its own.
[[nodiscard]] bool filterByValue(GridState& grid, const NumberSettings& numbers, std::size_t column,
                                 GridRelation relation, std::string_view value, ConditionJoin join);
/// Command 0301 on the current cell: its value as the record holds it now.
[[nodiscard]] bool filterByCellValue(GridState& grid, const NumberSettings& numbers, GridRelation relation,
                                     ConditionJoin join);
/// Command 0302 on the current cell of a text column: the rows whose text holds the marked part (`length`
/// characters from `start`, counted from 0) at the same place. Refused with a beep on other columns and for a part
/// that cannot be one literal.
[[nodiscard]] bool filterByMarkedText(GridState& grid, const NumberSettings& numbers, std::size_t start,
                                      std::size_t length, GridRelation relation, ConditionJoin join);
/// Command 0307: a condition typed in the language's syntax.
[[nodiscard]] bool setColumnCondition(GridState& grid, std::size_t column, std::string_view condition,
                                      ConditionJoin join);
/// Command 0210: the column's condition negated, unless it is negated already.
[[nodiscard]] bool negateColumnCondition(GridState& grid, std::size_t column);
/// Commands 0206 and 0308.
[[nodiscard]] bool dropColumnCondition(GridState& grid, std::size_t column);
/// Command 0102: every column condition dropped, so that all rows show again.
[[nodiscard]] bool dropAllConditions(GridState& grid);
/// Command 0108.
[[nodiscard]] bool toggleGlobalNegation(GridState& grid);

/// Joins the conditions of the visible columns, each in parentheses, negates them with the global negation, and
/// compiles them into `filterCondition`; the layout counts as changed. Called by every command here, and by the
/// viewer once the layout file has given the columns their conditions. False when they do not compile.
[[nodiscard]] bool collectColumnConditions(GridState& grid);

/// Whether a record read from the table is a row of the grid: not deleted (unless deleted records show), and it
/// meets the global, the collected column and the record condition.
[[nodiscard]] bool isGridRow(const GridState& grid, RecordView record, ReadStatus status);

/// Calls `visit` with each row of the grid in the order shown, the mark filter applied, keeping no record but the one
/// being visited; the table's position stays.
void forEachGridRow(GridState& grid, const std::function<void(RecordView)>& visit);

/// The condition that a utility run over the grid's rows answers, without its line end.
std::string utilityRunCondition(const GridState& grid);

// ---- sorting

/// Commands 0202 and 0203: the column becomes the next sort key and the rows are ordered by all keys.
[[nodiscard]] bool sortByColumn(InterpreterContext& context, GridState& grid, std::size_t column, bool descending);
/// Command 0207: the column is no sort key any more; the rest stay in their order.
[[nodiscard]] bool dropColumnSort(InterpreterContext& context, GridState& grid, std::size_t column);
/// Command 0103: no sort keys; the rows are in file order again.
[[nodiscard]] bool dropAllSorting(GridState& grid);

// ---- utility runs

/// Command 0306: the distinct values of the column among the rows (as `cellValueText` gives them), of which the user
/// picks one for `filterByValue`. Nothing when the user chooses none.
[[nodiscard]] std::optional<std::string> chooseColumnValue(InterpreterContext& context, GridState& grid,
                                                           std::size_t column);
/// Commands 0105 (preview) and 0106: the shown columns of the rows through the listing utility.
[[nodiscard]] bool printGridRows(InterpreterContext& context, GridState& grid, bool preview);
/// At the end with option "et" or "zp": the rows written out to a relation through the import utility. False when
/// the user cancelled or the run failed.
[[nodiscard]] bool writeOutRows(InterpreterContext& context, GridState& grid);

// ---- the record under edit

enum class GridWrite {
    Unchanged,  ///< nothing to write: read-only, or the record is as it was read
    Written,
    Refused,  ///< a condition or the user kept it back; it stays changed
    Failed,   ///< the table refused it; it stays changed and the run state tells why
};

/// Writes the record if it changed, under the global condition (a box says it is broken) and the record condition (a
/// box asks whether to write all the same). Only `Written` clears `recordChanged` and makes the record the one as read.
[[nodiscard]] GridWrite writeGridRecord(GridState& grid);

// ---- marks and statistics

/// The grid whose rows a utility run writes out, so that the utility's option "et" can ask the mark filter; null
/// outside such a run.
const GridState* currentGrid();

class CurrentGridScope {
public:
    explicit CurrentGridScope(const GridState& grid);
    CurrentGridScope(const CurrentGridScope&) = delete;
    CurrentGridScope& operator=(const CurrentGridScope&) = delete;
    ~CurrentGridScope();

private:
    const GridState* previous_;
};

/// True when the mark filter hides the record: with `markMode` 0 every record not marked (once anything is marked),
/// with 1 the marked ones.
[[nodiscard]] bool isMarkedRecord(const GridState& grid, RecordNumber number);

struct ColumnStatistics {
    RecordNumber recordCount = 0;  ///< of the table
    RecordNumber matching = 0;     ///< rows counted
    bool numeric = false;
    /// Only for a numeric column with at least one row; no sum for periods, dates and moments.
    std::optional<NumericValue> minimum;
    std::optional<NumericValue> maximum;
    std::optional<NumericValue> sum;
    /// The widest value in characters, as the column shows it.
    int widestLength = 0;
};

/// One pass over the rows; the record under edit and the table's position stay as they were.
ColumnStatistics columnStatistics(GridState& grid, std::size_t column);
/// The lines of the statistics box, with the highlight codes around the figures.
std::string statisticsText(const GridState& grid, std::size_t column, const ColumnStatistics& statistics);
/// Command 0208: the statistics in a framed box over the rows until a key is pressed.
void showColumnStatistics(GridState& grid, std::size_t column, CellAttribute attribute);
/// Commands 0209 and 0110: the column as wide as its widest value and its heading.
void fitColumnWidth(GridState& grid, std::size_t column);

}  // namespace tuvak::inline forms
