/*
 * Pages through a table in the strips of the input mask. The table has one record buffer, while
 * the rows keep a number and an image for each record on the page; the functions here load the
 * buffer from one or the other and finish with the current row's record in it. beginBrowse sets up
 * the browse, fillBrowse builds the page, and forEachBrowseRow and stepBrowseRow then work on that
 * page. The statements change the same browse through currentMask(), so a new condition or mode
 * takes effect at the next fill.
 */
#include "commands/masks/mask_browse.h"

#include <algorithm>

#include "commands/data_files/table_argument.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "tables/query/condition/record_search.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kLongestBrowseName = 10;
/// `.br -1, variable` stores the current row; `.br 0, m` makes row m current, -1 the last.
constexpr int kStoreRow = -1;
constexpr int kLastRow = -1;

/// The browse variable's table; nothing after an error.
std::optional<TableArgument> browseTable(InterpreterContext& context, const MaskBrowse& browse, Error missing) {
    // The variable is looked up by name on each call, so the browse holds no pointer to it. A mask
    // without a browse and a variable that is gone raise the same error, which the caller chooses.
    Variable* variable = browse.active() ? context.variables.findVariable(browse.variable) : nullptr;
    if (!variable) {
        raiseRuntimeError(missing);
        return std::nullopt;
    }
    return tableArgumentOf(variable, {});
}

// Null stands for a table without links.
Layout* chainOf(const TableArgument& table) { return table.file.hasLinks() ? table.file.layout.get() : nullptr; }

/// Reads a record by its place in the table's order, with its linked records.
bool readBrowseRecord(const TableArgument& table, RecordNumber number) {
    if (!wasRead(table.table().read(number, table.record()))) return false;
    // The linked records are found from the record in the buffer, so it has to be read first.
    return !table.file.hasLinks() || fetchLinkedChain(*table.file.layout, table.record());
}

// The image is taken along because the next read overwrites the buffer.
BrowseRow rowOf(const TableArgument& table) { return {table.table().current(), table.record()}; }

/// The next record in a direction that meets the browse condition.
bool nextMatching(const TableArgument& table, const MaskBrowse& browse, Direction direction) {
    return wasRead(seekNextSelected(table.table(), browse.condition, table.record(), direction, chainOf(table)));
}

/// The rows from a record on, as many as fit.
void fillFrom(const TableArgument& table, MaskBrowse& browse, RecordNumber first) {
    browse.filled.clear();
    Table& records = table.table();
    bool found = false;
    // The starting record itself counts if it meets the condition; otherwise the page begins with
    // the next one that does. Without a starting number, or when it cannot be read, the search
    // begins at the top of the table.
    if (first > 0 && readBrowseRecord(table, first)) {
        found =
            evalRecordConditions(table.record(), browse.condition) || nextMatching(table, browse, Direction::Forward);
    } else {
        records.rewind();
        found = nextMatching(table, browse, Direction::Forward);
    }
    while (found && static_cast<int>(browse.filled.size()) < browse.rows) {
        browse.filled.push_back(rowOf(table));
        // No search follows the last row that fits: with 3 rows, at most two searches come after
        // the first hit, and a full page leaves the table on its last row's record.
        if (static_cast<int>(browse.filled.size()) < browse.rows)
            found = nextMatching(table, browse, Direction::Forward);
    }
}

/// The window area of the strips, in pixels.
Rect stripArea(const MaskBrowse& browse) {
    const TextWindow& window = currentTextWindow();
    const Rect inside = window.edges.rect();
    // With one leading strip of 2 text rows and cells 16 pixels high, the area begins 32 pixels
    // below the window's inner top; 5 strips make it 160 pixels high.
    const int top = inside.top + browse.leading * browse.stripRows * window.cell.height;
    return {top, inside.left, browse.rows * browse.stripRows * window.cell.height, inside.width};
}

/// Reads the current row's record into the variable and tells its number.
bool showCurrentRow(InterpreterContext& context, const TableArgument& table, const MaskBrowse& browse) {
    // An empty page is no error: the buffer and $strlen stay as they are.
    if (browse.filled.empty()) return true;
    if (!readBrowseRecord(table, browse.filled[browse.current].number)) return false;
    context.variables.setNumber(SystemVariable::Strlen, currentRecordNumber(table.table()));
    return true;
}

/// Past the first or the last filled row the rows move by one and the strips scroll.
bool scrollRows(const TableArgument& table, MaskBrowse& browse, Direction direction) {
    const bool forward = direction == Direction::Forward;
    // The page must hold at least one row, which continueBrowse checks beforehand. The edge record
    // is read again to place the table there, since the search goes on from the table's position.
    // The reference is not used after the rows change.
    const BrowseRow& edge = forward ? browse.filled.back() : browse.filled.front();
    if (!readBrowseRecord(table, edge.number) || !nextMatching(table, browse, direction)) return false;
    // A page that is not yet full grows downward without scrolling: with 3 of 5 rows filled, the
    // new record becomes index 3 and the current row.
    if (static_cast<int>(browse.filled.size()) < browse.rows && forward) {
        browse.filled.push_back(rowOf(table));
        browse.current = browse.filled.size() - 1;
        return true;
    }
    if (forward) {
        browse.filled.erase(browse.filled.begin());
        browse.filled.push_back(rowOf(table));
    } else {
        browse.filled.insert(browse.filled.begin(), rowOf(table));
        // A full page drops its last row, and a shorter one grows by one. The current index stays
        // 0, where the move backward began.
        if (static_cast<int>(browse.filled.size()) > browse.rows) browse.filled.pop_back();
    }
    const int strip = browse.stripRows * currentTextWindow().cell.height;
    // The sign gives the direction: strips of 2 rows at 16 pixels pass 32 going forward and -32
    // going back.
    screenRectFill(stripArea(browse), forward ? strip : -strip, currentTextWindow().style.text);
    return true;
}

/// .con [+]: the next record of the browse, or the previous one.
Action continueBrowse(InterpreterContext& context) {
    MaskBrowse& browse = currentMask().browse;
    const auto table = browseTable(context, browse, Error::LayoutMismatch);
    if (!table) return Action::Failed;
    context.line.skipBlanks();
    // Only "+" goes forward. A "-" is consumed but means the same as no sign.
    const bool forward = context.line.accept('+');
    if (!forward) context.line.accept('-');
    Variables& variables = context.variables;
    if (browse.filled.empty()) {
        variables.setFlag(SystemVariable::Eof, true);
        return Action::Continue;
    }
    // What the program wrote meanwhile is in the table; the row takes it.
    if (!readBrowseRecord(*table, browse.filled[browse.current].number)) return Action::Failed;
    browse.filled[browse.current].image = table->record();
    const bool atEdge = forward ? browse.current + 1 >= browse.filled.size() : browse.current == 0;
    bool moved = true;
    if (!atEdge) {
        browse.current = forward ? browse.current + 1 : browse.current - 1;
    } else {
        moved = scrollRows(*table, browse, forward ? Direction::Forward : Direction::Backward);
    }
    // scrollRows returns false both for an error and when no further record matches; this check
    // separates them, so that only the second reaches $eof.
    if (context.aborted()) return Action::Failed;
    variables.setFlag(SystemVariable::Eof, !moved);
    // A search that found nothing may have moved the table, so the current row's record is read
    // again even when the row did not change.
    return continueIf(showCurrentRow(context, *table, browse));
}

/// .rl [condition]: only the records that meet it are shown; without one, all of them.
Action selectBrowseRows(InterpreterContext& context) {
    MaskBrowse& browse = currentMask().browse;
    const auto table = browseTable(context, browse, Error::LayoutMismatch);
    if (!table) return Action::Failed;
    StatementLine& line = context.line;
    line.skipBlanks();
    line.prescanToSemicolon();
    const std::size_t start = line.position();
    // The end of the condition is found first, and the text up to it is then compiled on its own.
    // The source set below lets the scanner draw on the program's following lines.
    leaveToRunState(skipBalanced(context, ';'));
    if (context.aborted()) return Action::Failed;
    ArgumentScanner arguments(trim(line.since(start)));
    ProgramParameters followingLines(context, programSource(context));
    arguments.setSource(&followingLines);
    auto condition = compileStatementCondition(arguments, FieldScope(*table->file.layout));
    if (!condition) return Action::Failed;
    // The old condition is replaced only after the new one has compiled, so a faulty .rl leaves it
    // in force. The rows already filled are not touched.
    browse.condition = std::move(*condition);
    return Action::Continue;
}

/// .fnd [+|-]: the first record that meets the condition, the last, or the next from the current one.
Action findBrowseRecord(InterpreterContext& context) {
    // The page is only read here, not changed. The record found becomes the table's current one,
    // and the next fillBrowse keeps or rebuilds the page according to it.
    const MaskBrowse& browse = currentMask().browse;
    const auto table = browseTable(context, browse, Error::BrowseVariableMissing);
    if (!table) return Action::Failed;
    context.line.skipBlanks();
    const bool first = context.line.accept('+');
    const bool last = !first && context.line.accept('-');
    Table& records = table->table();
    // Kept so that a search without a hit can return to this record; 0 means there was none to
    // return to.
    const RecordNumber before = records.current();
    ReadStatus status = ReadStatus::End;
    if (first || last) {
        const Direction direction = last ? Direction::Backward : Direction::Forward;
        status = findNextMatchingRecord(records, browse.condition, table->record(), context.settings().tables,
                                        direction, chainOf(*table));
    } else {
        status = seekNextSelected(records, browse.condition, table->record(), Direction::Forward, chainOf(*table));
    }
    if (context.aborted()) return Action::Failed;
    const bool found = wasRead(status);
    context.variables.setFlag(SystemVariable::Eof, !found);
    if (!found && before > 0 && !readBrowseRecord(*table, before)) return Action::Failed;
    if (found && table->file.hasLinks() && !fetchLinkedChain(*table->file.layout, table->record())) {
        return Action::Failed;
    }
    context.variables.setNumber(SystemVariable::Strlen, records.current() > 0 ? currentRecordNumber(records) : 0);
    return Action::Continue;
}

/// .br -1, variable | .br n | .br 0, row
Action chooseBrowseRow(InterpreterContext& context) {
    MaskBrowse& browse = currentMask().browse;
    const auto request = evalIntArgument(context);
    if (!request) return Action::Failed;
    if (request->value == kStoreRow) {
        const auto target = parseNameArgument(context);
        if (!target) return Action::Failed;
        // Rows count from 1 for the program and from 0 in the browse, so index 2 is stored as 3.
        return continueIf(
            assignVariable(context, *target, number::fromInt(static_cast<std::int64_t>(browse.current) + 1)));
    }
    // Since 0 introduces a row number, this statement cannot set the mode back to 0; a new browse
    // from beginBrowse starts with it.
    if (request->value != 0) {
        browse.mode = request->value;
        return Action::Continue;
    }
    const auto row = evalIntArgument(context);
    if (!row) return Action::Failed;
    const auto table = browseTable(context, browse, Error::MaskFieldUnknown);
    if (!table) return Action::Failed;
    const int filled = static_cast<int>(browse.filled.size());
    // With 5 rows filled, -1 becomes 5 and so index 4. On an empty page it becomes 0, which the
    // next check passes over without an error, as it does any row outside the page.
    const int wanted = row->value == kLastRow ? filled : row->value;
    if (wanted < 1 || wanted > filled) return Action::Continue;
    browse.current = static_cast<std::size_t>(wanted - 1);
    // Here $strlen receives the table's record count, whereas showCurrentRow puts the current
    // record's number there.
    context.variables.setNumber(SystemVariable::Strlen, table->table().count());
    context.variables.setNumber(SystemVariable::Filerr, wanted);
    return continueIf(readBrowseRecord(*table, browse.filled[browse.current].number));
}

}  // namespace

Action beginBrowse(InterpreterContext& context, Mask& mask) {
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    if (name->name.size() > kLongestBrowseName) return fail(Error::BrowseNameTooLong);
    const auto table = tableArgumentOf(context.variables.findVariable(*name), {});
    if (!table) return Action::Failed;
    context.line.accept(',');
    const auto strip = evalIntArgument(context);
    if (!strip) return Action::Failed;
    int leading = 0;
    if (moreBeforeSemicolon(context)) {
        const auto flag = evalIntArgument(context);
        if (!flag) return Action::Failed;
        leading = flag->value != 0 ? 1 : 0;
    }
    const TextWindow& window = currentTextWindow();
    const int windowRows = window.edges.rect().height / std::max(window.cell.height, 1);
    // A window of 400 pixels with 16-pixel cells has 25 text rows; strips of 4 rows give 6, and a
    // leading strip leaves 5. A strip height of zero or less gives 0 and is refused below.
    const int rows = strip->value > 0 ? windowRows / strip->value - leading : 0;
    if (rows <= 0) return fail(Error::BrowseRowsDoNotFit);
    // Assigning a whole new browse also clears the rows, condition, mode and marks of the previous
    // one. It comes after the checks, so a refused statement leaves the mask's browse alone.
    mask.browse = {.variable = name->name, .stripRows = strip->value, .rows = rows, .leading = leading};
    return Action::Continue;
}

bool fillBrowse(InterpreterContext& context, Mask& mask) {
    MaskBrowse& browse = mask.browse;
    const auto table = browseTable(context, browse, Error::LayoutMismatch);
    if (!table) return false;
    // The page stays while the current record is on it, so that the current row follows the record read.
    const RecordNumber now = table->table().current();
    const auto shown = std::ranges::find(browse.filled, now, &BrowseRow::number);
    const bool keepsPage = browse.mode == 0 && shown != browse.filled.end();
    // If the page begins at record 11 and the table stands on 13, the page is refilled from 11; if
    // it stands on a record that is not on the page, such as 40, the page begins there.
    const RecordNumber first = keepsPage          ? browse.filled.front().number
                               : browse.mode != 0 ? table->table().count()
                                                  : now;
    fillFrom(*table, browse, first);
    // fillFrom has rebuilt the rows, so the earlier iterator is no longer valid and the record is
    // looked up anew. If it is not on the new page, the first row becomes current.
    const auto found = std::ranges::find(browse.filled, now, &BrowseRow::number);
    browse.current = found != browse.filled.end() ? static_cast<std::size_t>(found - browse.filled.begin()) : 0;
    return !context.aborted() && showCurrentRow(context, *table, browse);
}

void forEachBrowseRow(InterpreterContext& context, Mask& mask, const std::function<void(int offset)>& show) {
    MaskBrowse& browse = mask.browse;
    const auto table = browseTable(context, browse, Error::LayoutMismatch);
    if (!table) return;
    // The buffer may hold input that the current row's image lacks, so it is saved here and that
    // row is drawn from it, not from its image.
    const Record current = table->record();
    for (std::size_t row = 0; row < browse.filled.size(); ++row) {
        if (row == browse.current) continue;
        table->record() = browse.filled[row].image;
        show(browse.rowOffset(row));
    }
    // Restoring before the last call leaves the program with the current row's record. That call
    // is made on an empty page too.
    table->record() = current;
    show(browse.rowOffset(browse.current));
}

bool stepBrowseRow(InterpreterContext& context, Mask& mask, int direction) {
    MaskBrowse& browse = mask.browse;
    const bool forward = direction > 0;
    // Steps stay within the filled rows and do not scroll; only .con moves the page. As false can
    // also mean an error, the caller has to check context.aborted().
    if (forward ? browse.current + 1 >= browse.filled.size() : browse.current == 0) return false;
    const auto table = browseTable(context, browse, Error::LayoutMismatch);
    if (!table) return false;
    // The image takes over the buffer, with whatever was entered in the row, before showCurrentRow
    // overwrites it with the new row's record. Without this, forEachBrowseRow would draw the row
    // left behind with its old values.
    browse.filled[browse.current].image = table->record();
    browse.current = forward ? browse.current + 1 : browse.current - 1;
    return showCurrentRow(context, *table, browse);
}

void registerBrowseStatements(StatementRegistry& statements) {
    statements.add(".rl", selectBrowseRows);
    statements.add(".con", continueBrowse);
    statements.add(".fnd", findBrowseRecord);
    statements.add(".br", chooseBrowseRow);
}

}  // namespace tuvak::inline commands
