#pragma once

#include "tables/query/keys/key_order.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// A table seen in the order of an index: what `openLayoutTable` opens when an index was named.
///
/// Through a separate index, `count`, `read`, `current`, `rewrite` and `lock` go by the entries of the index, which no
/// write changes. Through a tree they go by the table's own record numbers, only `step` follows the keys, and every
/// write keeps all trees of the multi-index file current.
class IndexedTable : public Table {
public:
    [[nodiscard]] virtual bool isTree() const = 0;
    /// Over the records of the table.
    virtual const KeyList& keys() const = 0;
    /// The number that the current record has in the table.
    virtual RecordNumber recordNumber() const = 0;

    /// Reads a record by its number in the table and makes its entry the current one. File error 255 when the index
    /// has none for it.
    virtual ReadStatus locateKeyInTable(RecordNumber number, Record& record) = 0;

    /// See `bisectTable`. Only the key fields of the records that `reached` gets are filled.
    [[nodiscard]] virtual bool bisect(const ReachedTest& reached, Direction direction) = 0;

    /// The position in the index, to come back to.
    virtual std::int64_t bookmark() const = 0;
    virtual void returnTo(std::int64_t bookmark) = 0;

protected:
    IndexedTable(DefinitionPtr definition, std::string name, OpenMode mode)
        : Table(std::move(definition), std::move(name), mode) {
        indexedView_ = true;
    }
};

/// Null for a table that is open without an index.
inline IndexedTable* asIndexed(Table& table) {
    return table.isIndexedView() ? static_cast<IndexedTable*>(&table) : nullptr;
}

/// The number of the current record in the table's file, whichever way the table is open.
RecordNumber currentRecordNumber(Table& table);

/// The multi-index file whose trees are kept with the table: its name with the extension "x__".
std::string ownTreesName(std::string_view tableName);

/// Inserts a record into a table that is open without an index (see `Table::insert`). When the table has trees beside
/// it (its name with the extension "x__"), their entries follow the records that move and the new one is entered.
[[nodiscard]] bool insertKeepingTrees(Table& table, RecordNumber number, Record& record);

/// Puts a table back where it stood when the scope ends, unless it is told to stay.
class KeptPosition {
public:
    explicit KeptPosition(Table& table);
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;
    ~KeptPosition();

    void stay() { table_ = nullptr; }

private:
    Table* table_;
    RecordNumber current_;
    std::int64_t bookmark_ = 0;
};

}  // namespace tuvak::inline tables
