#pragma once

#include "tables/query/index/index_builder.h"
#include "tables/query/index/index_keys.h"
#include "tables/query/index/indexed_table.h"

namespace tuvak::inline tables {

/// What both kinds of index leave to the table that they stand in front of.
class IndexView : public IndexedTable {
public:
    [[nodiscard]] std::optional<TableHeader> header() override { return table_->header(); }
    [[nodiscard]] const TableHeader* headerNow() override { return table_->headerNow(); }
    MemoStore* memos() override { return table_->memos(); }
    TableFile* file() override { return table_->file(); }
    [[nodiscard]] bool isEnciphered() const override { return table_->isEnciphered(); }
    RecordNumber sortedPrefix() override { return count(); }

protected:
    IndexView(TablePtr table, std::string indexName)
        : IndexedTable(table->sharedDefinition(), std::move(indexName), table->mode()), table_(std::move(table)) {}

    /// An entry that names a record beyond the table's end is file error 253.
    ReadStatus readIndexed(RecordNumber number, Record& record);

    /// Makes a test of records one of entries.
    std::function<bool(RecordView)> overEntries(const ReachedTest& reached, const IndexKeys& keys) const;

    TablePtr table_;
};

/// Null after a file error: 176 when the index does not fit the table, 254 when the file has no such tree.
TablePtr openSeparateIndex(TablePtr table, const IndexSource& index);
TablePtr openIndexTree(TablePtr table, std::string_view indexName, const TreeName& tree);

}  // namespace tuvak::inline tables
