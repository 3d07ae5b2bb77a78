#include <algorithm>

#include "forms/grid/grid_operations.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "screen/dialogs.h"
#include "tables/query/links/linked_records.h"

// The record under edit, written back under the grid's conditions, the item behind a column and the mark filter.

namespace tuvak::inline forms {
namespace {

constexpr std::string_view kGlobalRefusedTitle = "Globální podmínka nesplněna!";
constexpr std::string_view kGlobalRefusedText = "Nelze zapsat větu?";
constexpr std::string_view kRecordRefusedTitle = "Podmínka nesplněna!";
constexpr std::string_view kRecordRefusedText = "Zapsat větu?";

bool meets(const std::optional<ConditionList>& condition, RecordView record) {
    return !condition || evalRecordConditions(record, *condition);
}

}  // namespace

std::optional<ItemDescriptor> gridColumnItem(const GridState& grid, const GridColumn& column) {
    if (!grid.layout.definition) return std::nullopt;
    const std::vector<ItemDescriptor>& items = grid.layout.definition->items;
    if (column.itemOffset >= items.size()) return std::nullopt;
    const ItemDescriptor& item = items[column.itemOffset];
    if (column.arrayIndex == 0 || item.arrayCount == 0) return item;
    return itemElement(item, std::min<int>(column.arrayIndex, item.arrayCount) - 1);
}

std::string gridColumnName(const GridState& grid, const GridColumn& column) {
    if (!grid.layout.definition || column.itemOffset >= grid.layout.definition->items.size()) return {};
    return std::string(trimRight(grid.layout.definition->items[column.itemOffset].name));
}

GridWrite writeGridRecord(GridState& grid) {
    if (grid.readOnly || !grid.row.changed) return GridWrite::Unchanged;
    if (!meets(grid.conditions.global, grid.row.record)) {
        (void)showMessageBox(fromUtf8(kGlobalRefusedText), fromUtf8(kGlobalRefusedTitle));
        return GridWrite::Refused;
    }
    if (!meets(grid.conditions.record, grid.row.record) &&
        showMessageBox(fromUtf8(kRecordRefusedText), fromUtf8(kRecordRefusedTitle), BoxIcon::Warning,
                       BoxButtons::YesNo) == BoxAnswer::No) {
        return GridWrite::Refused;
    }
    const bool append = !grid.row.existing;
    const LinkedWriteResult result = writeRecordWithLinks(grid.layout, grid.row.record, grid.row.saved, grid.row.number,
                                                          append ? LinkedWrite::Append : LinkedWrite::Rewrite);
    // A refused write keeps everything as it was, so that the user can try again or give the edit up.
    if (result != LinkedWriteResult::Written) return GridWrite::Failed;
    if (append) {
        grid.row.number = grid.table().current();
        grid.rows.last = grid.row.number;
        grid.rows.count = grid.row.number;
        // With "nu" the grid goes on with a cleared new record; else it stands on the one just added.
        grid.row.existing = !grid.clearAfterAppend;
        if (grid.clearAfterAppend) grid.layout.definition->clearRecord(grid.row.record);
    }
    grid.row.saved = grid.row.record;
    grid.row.changed = false;
    return GridWrite::Written;
}

bool isMarkedRecord(const GridState& grid, RecordNumber number) {
    if (grid.marks.empty() && grid.marks.mode == 0) return false;
    const bool found = grid.marks.has(number);
    switch (grid.marks.mode) {
        case 0: return !found;
        case 1: return found;
        default: return false;
    }
}

}  // namespace tuvak::inline forms
