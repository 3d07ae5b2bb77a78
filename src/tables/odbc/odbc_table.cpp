#include "tables/odbc/odbc_table.h"

#include <mutex>

#include "runtime/run_state.h"
#include "tables/odbc/odbc_columns.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/table_sources.h"

namespace tuvak::inline tables {

/// Where the rows of a definition come from. Describing the columns has run the query once already, and the first table
/// to be opened takes that result.
class OdbcSource {
public:
    OdbcSource(OdbcReference reference, std::unique_ptr<OdbcConnection> pending)
        : reference_(std::move(reference)), pending_(std::move(pending)) {}

    const OdbcReference& reference() const { return reference_; }

    /// A connection whose statement has been executed. Null after an error.
    std::unique_ptr<OdbcConnection> takeConnection() {
        if (const std::lock_guard lock(mutex_); pending_) return std::move(pending_);
        auto connection = OdbcConnection::odbcConnect(reference_);
        return connection && connection->odbcOpenStatement() ? std::move(connection) : nullptr;
    }

private:
    OdbcReference reference_;
    std::mutex mutex_;
    std::unique_ptr<OdbcConnection> pending_;
};

namespace {

/// The reference of a memo is the number of its cell plus one, and its length.
class RowMemos final : public MemoStore {
public:
    RowMemos(const OdbcRows& rows, const RelationDefinition& definition) : rows_(rows), definition_(definition) {}

private:
    std::optional<std::string> readValue(RecordView reference) override {
        const std::uint32_t number = loadDword(reference.data());
        if (number == 0 || rows_.columns() == 0) return std::string();
        const std::size_t column = (number - 1) % rows_.columns();
        const std::string_view value = rows_.cell(number - 1);
        const bool isText = column < definition_.items.size() && definition_.items[column].holdsText();
        return isText ? sourceTextToInternal(value, definition_.odbcSource->reference()) : std::string(value);
    }
    bool writeValue(const ItemDescriptor&, std::string_view, RecordSpan, RecordView) override { return false; }

    const OdbcRows& rows_;
    const RelationDefinition& definition_;
};

class QueryTable final : public OdbcTable {
public:
    QueryTable(DefinitionPtr fields, std::string name, OpenMode mode, std::unique_ptr<OdbcConnection> connection,
               OdbcRows rows)
        : OdbcTable(std::move(fields), std::move(name), mode),
          connection_(std::move(connection)),
          rows_(std::move(rows)),
          memos_(rows_, definition()) {}

    RecordNumber count() override;
    ReadStatus read(RecordNumber number, Record& record) override;
    std::optional<RecordNumber> append(Record&, Stamping) override {
        fail(Error::RecordNotWritten);
        return std::nullopt;
    }
    bool rewrite(RecordNumber, Record&, Stamping) override { return fail(Error::RecordNotWritten); }
    bool insert(RecordNumber, Record&) override { return fail(Error::RecordNotWritten); }
    bool lock(RecordNumber, LockWait) override { return true; }
    void unlock(RecordNumber) override {}
    bool finish() override {
        releaseMemoSlot();
        connection_.reset();
        return true;
    }
    MemoStore* memos() override { return &memos_; }
    std::optional<std::int64_t> execute(std::string_view statement) override;

private:
    const OdbcReference& reference() const { return definition().odbcSource->reference(); }
    bool storeCell(const ItemDescriptor& item, std::size_t cell, Record& record) const;

    std::unique_ptr<OdbcConnection> connection_;
    OdbcRows rows_;
    RowMemos memos_;
    bool isStale_ = false;
};

RecordNumber QueryTable::count() {
    if (std::exchange(isStale_, false) && connection_ && connection_->odbcOpenStatement()) {
        rows_ = connection_->fetchAll().value_or(OdbcRows());
    }
    return static_cast<RecordNumber>(rows_.count());
}

bool QueryTable::storeCell(const ItemDescriptor& item, std::size_t cell, Record& record) const {
    const std::string_view value = rows_.cell(cell);
    if (!item.isOutside()) return storeColumnValue(item, value, reference(), record);
    storeDword(&record[item.offset], static_cast<std::uint32_t>(cell + 1));
    storeDword(&record[item.offset + sizeof(std::uint32_t)], static_cast<std::uint32_t>(value.size()));
    return true;
}

ReadStatus QueryTable::read(RecordNumber number, Record& record) {
    memos_.forget();
    if (number > count()) return aborted() ? ReadStatus::Failed : ReadStatus::End;
    if (number < 1) {
        fail(Error::NoSuchRecord);
        return ReadStatus::Failed;
    }
    definition().clearRecord(record);
    current_ = number;
    // The last item is the deletion mark, and a later query may have fewer columns than there are items.
    const std::size_t columns = std::min(rows_.columns(), definition().items.size() - 1);
    for (std::size_t i = 0; i < columns; ++i) {
        if (storeCell(definition().items[i], (number - 1) * rows_.columns() + i, record)) continue;
        fail(Error::NumberOverflow);
        return ReadStatus::Failed;
    }
    return ReadStatus::Live;
}

std::optional<std::int64_t> QueryTable::execute(std::string_view statement) {
    if (!connection_ || !connection_->odbcReexecute(statement)) return std::nullopt;
    std::int64_t affected = connection_->affectedRows();
    auto rows = connection_->fetchAll();
    if (!rows) return std::nullopt;
    if (rows->columns() > 0) affected = static_cast<std::int64_t>(rows->count());
    // The statement may have dropped this very table, so its rows are fetched only when they are wanted.
    isStale_ = rows->columns() == 0 && !reference().statement;
    rows_ = std::move(*rows);
    current_ = 0;
    return affected;
}

std::unique_ptr<Layout> loadOdbcDefinition(std::string_view& text) {
    auto reference = parseOdbcReference(text);
    auto connection = reference ? OdbcConnection::odbcConnect(*reference) : nullptr;
    const auto columns =
        connection && connection->odbcOpenStatement() ? connection->odbcDescribeColumns() : std::nullopt;
    auto definition = columns ? odbcBuildDefinition(*columns, *reference) : std::nullopt;
    if (!definition || !completeDefinition(*definition)) return nullptr;

    auto layout = std::make_unique<Layout>();
    layout->fileName = reference->shownName();
    layout->alias = definition->name;
    definition->odbcSource = std::make_shared<OdbcSource>(std::move(*reference), std::move(connection));
    layout->definition = std::make_shared<RelationDefinition>(std::move(*definition));
    return layout;
}

TablePtr odbcOpenTable(std::string_view name, DefinitionPtr definition, OpenMode mode) {
    auto connection = definition->odbcSource->takeConnection();
    auto rows = connection ? connection->fetchAll() : std::nullopt;
    if (!rows) return nullptr;
    return std::make_unique<QueryTable>(std::move(definition), std::string(name), mode, std::move(connection),
                                        std::move(*rows));
}

}  // namespace

void registerOdbcTables() {
    tableSources().loadOdbcDefinition = loadOdbcDefinition;
    tableSources().openOdbcTable = odbcOpenTable;
}

}  // namespace tuvak::inline tables
