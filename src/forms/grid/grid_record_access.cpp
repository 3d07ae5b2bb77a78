/*
 * Resolves a column to its item and name, decides which table records count as rows, and writes
 * the edited record back through the linked tables. Both column lookups dereference the layout
 * definition, so it must be loaded before they are called.
 */
#include "forms/grid/grid_operations.h"
#include "runtime/coded_text.h"
#include "tables/query/links/linked_records.h"

// The item of a column, whether a record is a row of the grid, and the write of the record under edit.

namespace tuvak::inline forms {

std::optional<ItemDescriptor> gridColumnItem(const GridState& grid, const GridColumn& column) {
    const auto& items = grid.layout.definition->items;
    if (column.itemOffset >= items.size()) return std::nullopt;
    const ItemDescriptor& item = items[column.itemOffset];
    if (column.arrayIndex == 0 || item.arrayCount == 0) return item;
    return itemElement(item, column.arrayIndex);
}

std::string gridColumnName(const GridState& grid, const GridColumn& column) {
    const auto& items = grid.layout.definition->items;
    if (column.itemOffset >= items.size()) return {};
    return std::string(trimRight(items[column.itemOffset].name));
}

bool isGridRow(const GridState& grid, RecordView record, ReadStatus status) {
    if (status == ReadStatus::Deleted && !grid.showDeleted) return false;
    if (!wasRead(status) && status != ReadStatus::Deleted) return false;
    // A condition that is not set lets the record pass, so a grid without conditions shows each
    // record that was read.
    for (const auto* condition : {&grid.globalCondition, &grid.filterCondition, &grid.recordCondition})
        if (*condition && !evalRecordConditions(record, **condition)) return false;
    return true;
}

GridWrite writeGridRecord(GridState& grid) {
    if (grid.readOnly || !grid.recordChanged) return GridWrite::Unchanged;
    // The column filter is left out here, so an edit can be saved even when it takes the record
    // out of the rows shown.
    for (const auto* condition : {&grid.globalCondition, &grid.recordCondition})
        if (*condition && !evalRecordConditions(grid.record, **condition)) return GridWrite::Refused;
    const bool isNew = !grid.existingRecord;
    const LinkedWriteResult result = writeRecordWithLinks(grid.layout, grid.record, grid.savedRecord, grid.recordNumber,
                                                          isNew ? LinkedWrite::Append : LinkedWrite::Rewrite);
    // Leaving before the grid's fields change keeps recordChanged set and savedRecord as read, so
    // the write can be tried again.
    if (result != LinkedWriteResult::Written) return GridWrite::Failed;
    if (isNew) {
        grid.recordNumber = grid.table().current();
        grid.existingRecord = true;
        // The maximum keeps the count from falling when the appended record's number is below it.
        grid.rowCount = std::max(grid.rowCount, grid.recordNumber);
        if (grid.lastRowNumber > 0) grid.lastRowNumber = grid.recordNumber;
    }
    grid.savedRecord = grid.record;
    grid.recordChanged = false;
    return GridWrite::Written;
}

}  // namespace tuvak::inline forms
