#include "tables/odbc/odbc_table.h"

#include <mutex>

#include "runtime/run_state.h"
#include "screen/attention.h"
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

/// The rows of a statement's result, fetched as they are asked for and never all at once. The rows read last are held
/// within a bound, so that a program moving to and fro among them asks the source nothing; a result that fits in the
/// bound is held whole once it has been counted. A result that moves only forward goes back by running its statement
/// again.
class RowCursor {
public:
    enum class Found { Row, End, Failed };

    RowCursor(std::unique_ptr<OdbcConnection> connection, std::vector<OdbcColumn> columns)
        : connection_(std::move(connection)) {
        take(std::move(columns), std::nullopt);
    }

    bool isOpen() const { return connection_ != nullptr; }
    OdbcConnection& connection() { return *connection_; }
    void close() { connection_.reset(); }

    /// The connection's statement has given a result. `statement` runs it again; nothing is the table's own query.
    void take(std::vector<OdbcColumn> columns, std::optional<std::string> statement) {
        columns_ = std::move(columns);
        statement_ = std::move(statement);
        hasResult_ = true;
        window_ = OdbcRows(columns_.size());
        windowFirst_ = 1;
        position_ = 0;
        atEnd_ = false;
        count_.reset();
    }
    /// A statement without a result leaves no rows.
    void takeNoResult() {
        take({}, std::nullopt);
        hasResult_ = false;
    }

    std::size_t columns() const { return columns_.size(); }
    CellForm form(std::size_t column) const { return columns_[column].form; }
    /// Nothing after an error.
    [[nodiscard]] std::optional<RecordNumber> count();
    /// Brings row `number` within reach of `value`.
    [[nodiscard]] Found find(RecordNumber number);
    /// A value of a row that `find` has just found.
    std::string_view value(RecordNumber number, std::size_t column) const {
        return window_.cell(static_cast<std::size_t>(number - windowFirst_) * columns_.size() + column);
    }

private:
    /// What the held rows may take; a single row larger than that is still held.
    static constexpr std::size_t kWindowBytes = 4 * 1024 * 1024;
    /// Rows held before a row reached by running the statement again, until the size of the rows is known.
    static constexpr RecordNumber kFirstRunBack = 256;

    enum class Keeping {
        Moving,    ///< the window follows the result
        Counting,  ///< the window keeps the first rows of the result
    };

    bool holds(RecordNumber number) const {
        return number >= windowFirst_ && number < windowFirst_ + static_cast<RecordNumber>(window_.count());
    }
    [[nodiscard]] bool keep(RecordNumber number, Keeping keeping);
    [[nodiscard]] bool runAgain();
    RecordNumber runBack() const;
    [[nodiscard]] bool interrupted() const {
        if (attentionNeeded()) serveAttention();
        return aborted();
    }

    std::unique_ptr<OdbcConnection> connection_;
    std::vector<OdbcColumn> columns_;
    std::optional<std::string> statement_;
    bool hasResult_ = true;
    OdbcRows window_;
    RecordNumber windowFirst_ = 1;
    /// The row that the result stands on; 0 before the first.
    RecordNumber position_ = 0;
    /// The result has gone past its last row.
    bool atEnd_ = false;
    std::optional<RecordNumber> count_;
};

/// Reads the row the result stands on into the window, when the window has room for it.
bool RowCursor::keep(RecordNumber number, Keeping keeping) {
    const bool follows = window_.count() > 0 && number == windowFirst_ + static_cast<RecordNumber>(window_.count());
    if (!follows || window_.bytes() >= kWindowBytes) {
        if (keeping == Keeping::Counting && window_.count() > 0) return true;
        window_.clear();
        windowFirst_ = number;
    }
    return connection_->readRow(columns_, window_);
}

bool RowCursor::runAgain() {
    position_ = 0;
    atEnd_ = false;
    return statement_ ? connection_->odbcReexecute(*statement_) : connection_->odbcOpenStatement();
}

/// So many rows before the one asked for fill half the window.
RecordNumber RowCursor::runBack() const {
    if (window_.count() == 0) return kFirstRunBack;
    const std::size_t rowBytes = std::max<std::size_t>(window_.bytes() / window_.count(), 1);
    return static_cast<RecordNumber>(std::max<std::size_t>(kWindowBytes / 2 / rowBytes, 1));
}

std::optional<RecordNumber> RowCursor::count() {
    if (!hasResult_ || !connection_) return hasResult_ ? std::nullopt : std::optional<RecordNumber>(0);
    if (count_) return count_;
    if (!statement_) {
        if (const auto counted = connection_->countTableRows()) return count_ = *counted;
    }
    if (atEnd_ && !runAgain()) return std::nullopt;
    for (;;) {
        switch (connection_->fetchNext()) {
            case OdbcConnection::Fetched::Failed: return std::nullopt;
            case OdbcConnection::Fetched::End: atEnd_ = true; return count_ = position_;
            case OdbcConnection::Fetched::Row: break;
        }
        if (!keep(++position_, Keeping::Counting) || interrupted()) return std::nullopt;
    }
}

RowCursor::Found RowCursor::find(RecordNumber number) {
    if (holds(number)) return Found::Row;
    if (!hasResult_ || !connection_ || (count_ && number > *count_)) return Found::End;
    const auto ended = [&] {
        atEnd_ = true;
        return Found::End;
    };
    // A scrollable result that has gone past its end is brought back by the row's number too.
    if (connection_->isScrollable() && (number != position_ + 1 || atEnd_)) {
        switch (connection_->fetchRow(number)) {
            case OdbcConnection::Fetched::Failed: return Found::Failed;
            case OdbcConnection::Fetched::End: return ended();
            case OdbcConnection::Fetched::Row: break;
        }
        position_ = number;
        atEnd_ = false;
        return keep(number, Keeping::Moving) ? Found::Row : Found::Failed;
    }
    RecordNumber keepFrom = number;
    if (number <= position_ || atEnd_) {
        keepFrom = std::max<RecordNumber>(1, number - runBack() + 1);
        if (!runAgain()) return Found::Failed;
    }
    while (position_ < number) {
        switch (connection_->fetchNext()) {
            case OdbcConnection::Fetched::Failed: return Found::Failed;
            case OdbcConnection::Fetched::End:
                if (!count_) count_ = position_;
                return ended();
            case OdbcConnection::Fetched::Row: break;
        }
        if (++position_ >= keepFrom && !keep(position_, Keeping::Moving)) return Found::Failed;
        if (interrupted()) return Found::Failed;
    }
    return Found::Row;
}

/// The reference of a memo is the number of its cell plus one, and its length.
class RowMemos final : public MemoStore {
public:
    RowMemos(RowCursor& rows, const RelationDefinition& definition) : rows_(rows), definition_(definition) {}

private:
    std::optional<std::string> readValue(RecordView reference) override {
        const std::uint32_t number = loadDword(reference.data());
        if (number == 0 || rows_.columns() == 0) return std::string();
        const std::size_t column = (number - 1) % rows_.columns();
        const auto row = static_cast<RecordNumber>((number - 1) / rows_.columns()) + 1;
        switch (rows_.find(row)) {
            case RowCursor::Found::Failed: return std::nullopt;
            case RowCursor::Found::End: return std::string();
            case RowCursor::Found::Row: break;
        }
        const std::string_view value = rows_.value(row, column);
        const bool isText = column < definition_.items.size() && definition_.items[column].holdsText();
        return isText ? sourceTextToInternal(value, definition_.odbcSource->reference()) : std::string(value);
    }
    bool writeValue(const ItemDescriptor&, std::string_view, RecordSpan, RecordView) override { return false; }

    RowCursor& rows_;
    const RelationDefinition& definition_;
};

class QueryTable final : public OdbcTable {
public:
    QueryTable(DefinitionPtr fields, std::string name, OpenMode mode, std::unique_ptr<OdbcConnection> connection,
               std::vector<OdbcColumn> columns)
        : OdbcTable(std::move(fields), std::move(name), mode),
          rows_(std::move(connection), std::move(columns)),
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
        rows_.close();
        return true;
    }
    MemoStore* memos() override { return &memos_; }
    std::optional<std::int64_t> execute(std::string_view statement) override;

private:
    const OdbcReference& reference() const { return definition().odbcSource->reference(); }
    bool storeCell(const ItemDescriptor& item, RecordNumber number, std::size_t column, Record& record) const;
    void readAnewWhenStale();

    RowCursor rows_;
    RowMemos memos_;
    bool isStale_ = false;
};

void QueryTable::readAnewWhenStale() {
    if (!std::exchange(isStale_, false) || !rows_.isOpen()) return;
    auto columns = rows_.connection().odbcOpenStatement() ? rows_.connection().odbcDescribeColumns() : std::nullopt;
    if (columns) {
        rows_.take(std::move(*columns), std::nullopt);
    } else {
        rows_.takeNoResult();
    }
}

RecordNumber QueryTable::count() {
    readAnewWhenStale();
    return rows_.count().value_or(0);
}

bool QueryTable::storeCell(const ItemDescriptor& item, RecordNumber number, std::size_t column, Record& record) const {
    const std::string_view value = rows_.value(number, column);
    if (!item.isOutside()) return storeColumnValue(item, rows_.form(column), value, reference(), record);
    const auto cell = static_cast<std::uint64_t>(number - 1) * rows_.columns() + column;
    storeDword(&record[item.offset], static_cast<std::uint32_t>(cell + 1));
    storeDword(&record[item.offset + sizeof(std::uint32_t)], static_cast<std::uint32_t>(value.size()));
    return true;
}

ReadStatus QueryTable::read(RecordNumber number, Record& record) {
    memos_.forget();
    if (number < 1) {
        fail(Error::NoSuchRecord);
        return ReadStatus::Failed;
    }
    readAnewWhenStale();
    switch (rows_.find(number)) {
        case RowCursor::Found::Failed: return ReadStatus::Failed;
        case RowCursor::Found::End: return aborted() ? ReadStatus::Failed : ReadStatus::End;
        case RowCursor::Found::Row: break;
    }
    definition().clearRecord(record);
    current_ = number;
    // The last item is the deletion mark, and a later query may have fewer columns than there are items.
    const std::size_t columns = std::min(rows_.columns(), definition().items.size() - 1);
    for (std::size_t i = 0; i < columns; ++i) {
        if (storeCell(definition().items[i], number, i, record)) continue;
        fail(Error::NumberOverflow);
        return ReadStatus::Failed;
    }
    return ReadStatus::Live;
}

std::optional<std::int64_t> QueryTable::execute(std::string_view statement) {
    if (!rows_.isOpen() || !rows_.connection().odbcReexecute(statement)) return std::nullopt;
    const std::int64_t affected = rows_.connection().affectedRows();
    auto columns = rows_.connection().odbcDescribeColumns();
    if (!columns) return std::nullopt;
    current_ = 0;
    isStale_ = false;
    if (columns->empty()) {
        rows_.takeNoResult();
        // The statement may have dropped this very table, so its rows are fetched only when they are wanted.
        isStale_ = !reference().statement;
        return affected;
    }
    rows_.take(std::move(*columns), std::string(statement));
    return rows_.count();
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
    auto columns = connection ? connection->odbcDescribeColumns() : std::nullopt;
    if (!columns) return nullptr;
    return std::make_unique<QueryTable>(std::move(definition), std::string(name), mode, std::move(connection),
                                        std::move(*columns));
}

}  // namespace

void registerOdbcTables() {
    tableSources().loadOdbcDefinition = loadOdbcDefinition;
    tableSources().openOdbcTable = odbcOpenTable;
}

}  // namespace tuvak::inline tables
