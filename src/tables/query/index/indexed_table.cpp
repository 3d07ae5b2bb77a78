/*
 * Opens a table in the order that its layout names, through one tree of a multi-index file or
 * through a separate file of entries. Both ways share the reading of the record that an entry
 * names. KeptPosition saves the record number and the index bookmark together and restores both.
 */
#include "tables/query/index/index_view.h"
#include "tables/storage/open_table.h"

namespace tuvak::inline tables {

TablePtr openIndexedTable(const Layout& layout, OpenMode mode) {
    TablePtr table = openTable(layout.fileName, layout.definition, mode);
    if (!table) return nullptr;
    const std::optional<TreeName> tree = parseTreeName(layout.index->fileName);
    return tree ? openIndexTree(std::move(table), layout.index->fileName, *tree)
                : openSeparateIndex(std::move(table), *layout.index);
}

RecordNumber currentRecordNumber(Table& table) {
    const IndexedTable* index = asIndexed(table);
    return index ? index->recordNumber() : table.current();
}

ReadStatus IndexView::readIndexed(RecordNumber number, Record& record) {
    ReadStatus status = number < 1 ? ReadStatus::End : table_->read(number, record);
    // The entry may be newer than what the cache holds of the table.
    if (status == ReadStatus::End && number >= 1 && number <= table_->countAfresh())
        status = table_->read(number, record);
    if (status != ReadStatus::End) return status;
    fail(Error::BadIndexFile);
    return ReadStatus::Failed;
}

std::function<bool(RecordView)> IndexView::overEntries(const ReachedTest& reached, const IndexKeys& keys) const {
    // The test holds both arguments by reference and must not outlive them. One scratch record
    // serves every call.
    return [&reached, &keys, record = definition().newRecord()](RecordView entry) mutable {
        keys.unpackEntry(entry, record);
        return reached(record);
    };
}

KeptPosition::KeptPosition(Table& table) : table_(&table), current_(table.current()) {
    if (const IndexedTable* index = asIndexed(table)) bookmark_ = index->bookmark();
}

KeptPosition::~KeptPosition() {
    if (!table_) return;
    // The number goes first: in a tree, setCurrent may discard the place, which returnTo then puts
    // back.
    table_->setCurrent(current_);
    if (IndexedTable* index = asIndexed(*table_)) index->returnTo(bookmark_);
}

}  // namespace tuvak::inline tables
