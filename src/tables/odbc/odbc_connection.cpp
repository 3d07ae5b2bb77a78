#include "tables/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "host/testing.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "tables/process_state.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kMessageBytes = 512;
constexpr std::size_t kPieceBytes = 16 * 1024;

SQLCHAR* driverText(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

}  // namespace

struct OdbcEnvironment {
    std::mutex mutex;
    std::weak_ptr<void> shared;
};

namespace {

/// One for all connections, and freed with the last of them.
std::shared_ptr<void> sharedEnvironment() {
    OdbcEnvironment& kept = tablesProcess().odbcEnvironment.get();
    const std::lock_guard lock(kept.mutex);
    std::shared_ptr<void> environment = kept.shared.lock();
    SQLHANDLE handle = nullptr;
    if (environment || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) return environment;
    SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    environment.reset(handle, [](SQLHANDLE unused) { SQLFreeHandle(SQL_HANDLE_ENV, unused); });
    kept.shared = environment;
    return environment;
}

OdbcColumn::Kind kindOf(int sqlType, bool isUnsigned) {
    using enum OdbcColumn::Kind;
    constexpr int kVendorCharacters = 239;
    switch (sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case kVendorCharacters: return Text;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return LongText;
        case SQL_BIT: return Bit;
        case SQL_TINYINT: return isUnsigned ? UnsignedByte : Whole;
        case SQL_SMALLINT: return isUnsigned ? UnsignedWord : Whole;
        case SQL_BIGINT: return Whole;
        case SQL_NUMERIC:
        case SQL_INTEGER: return Numeric;
        case SQL_DECIMAL:
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: return Fractional;
        case SQL_VARBINARY: return Bytes;
        case SQL_BINARY: return FixedBytes;
        case SQL_LONGVARBINARY: return LongBytes;
        case SQL_DATE:
        case SQL_TYPE_DATE: return Date;
        case SQL_TIME:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: return Timestamp;
        default: return Unsupported;
    }
}

[[nodiscard]] bool isPlainNameCharacter(char c) { return isIdentChar(c) || c == '.'; }

constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kMostBlockRows = 256;
/// What the blocks fetched ahead may take, in so many sets at most.
constexpr std::size_t kAheadBytes = 4 * 1024 * 1024;
constexpr std::size_t kMostSets = 64;
constexpr std::size_t kLongestBoundText = 2047;
constexpr std::size_t kBytesPerCharacter = 4;
constexpr std::size_t kNumberBytes = 64;

/// The form in which a column's values are asked for. An unsigned 64-bit number may not fit the signed one, and a time
/// without a date stays a text, which the driver would give today's date.
CellForm formOf(OdbcColumn::Kind kind, int sqlType, bool isUnsigned, bool keepsDeclaredTypes) {
    using enum OdbcColumn::Kind;
    if (kind == FixedBytes || kind == LongBytes) return CellForm::Bytes;
    if (!keepsDeclaredTypes) return CellForm::Text;
    switch (kind) {
        case Bit:
        case UnsignedByte:
        case UnsignedWord: return CellForm::Integer;
        case Whole: return sqlType == SQL_BIGINT && isUnsigned ? CellForm::Text : CellForm::Integer;
        case Numeric: return sqlType == SQL_INTEGER ? CellForm::Integer : CellForm::Text;
        case Date: return CellForm::Moment;
        case Timestamp:
            return sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIMESTAMP ? CellForm::Moment : CellForm::Text;
        default: return CellForm::Text;
    }
}

/// How a column is asked of the driver: the C type, and for a value with a bound, the room that it takes.
struct Binding {
    SQLSMALLINT type = SQL_C_CHAR;
    std::size_t width = 0;
};

Binding bindingOf(const OdbcColumn& column) {
    switch (column.form) {
        case CellForm::Integer: return {SQL_C_SBIGINT, sizeof(SQLBIGINT)};
        case CellForm::Moment:
            return column.kind == OdbcColumn::Kind::Date ? Binding{SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)}
                                                         : Binding{SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
        case CellForm::Bytes: return {SQL_C_BINARY, 0};
        case CellForm::Text: return {SQL_C_CHAR, 0};
    }
    return {};
}

/// The room that a column's value takes as the driver writes it, or nothing for a value without a bound. A text gets
/// room for its declared characters; what a driver writes beyond them no item holds.
std::optional<std::size_t> boundWidth(const OdbcColumn& column) {
    using enum OdbcColumn::Kind;
    if (const std::size_t width = bindingOf(column).width; width > 0) return width;
    switch (column.kind) {
        case Text:
            if (column.size == 0 || column.size > kLongestBoundText) return std::nullopt;
            return column.size * kBytesPerCharacter + 1;
        case FixedBytes:
            if (column.size == 0 || column.size > kLongestBoundText / 2) return std::nullopt;
            return column.size;
        case Bit:
        case UnsignedByte:
        case UnsignedWord:
        case Whole:
        case Numeric:
        case Fractional:
        case Date:
        case Timestamp: return std::max(kNumberBytes, column.size + kBytesPerCharacter);
        default: return std::nullopt;
    }
}

/// Appends a value that the driver wrote into its own structure as the cell of its form.
void addStructured(SQLSMALLINT type, const char* bytes, OdbcRows& rows) {
    switch (type) {
        case SQL_C_SBIGINT: {
            SQLBIGINT value = 0;
            std::memcpy(&value, bytes, sizeof(value));
            rows.addImage(static_cast<std::int64_t>(value));
            return;
        }
        case SQL_C_TYPE_DATE: {
            SQL_DATE_STRUCT date{};
            std::memcpy(&date, bytes, sizeof(date));
            rows.addImage(OdbcMoment{.year = date.year, .month = date.month, .day = date.day});
            return;
        }
        default: {
            SQL_TIMESTAMP_STRUCT moment{};
            std::memcpy(&moment, bytes, sizeof(moment));
            rows.addImage(OdbcMoment{true, moment.year, moment.month, moment.day, moment.hour, moment.minute,
                                     moment.second, moment.fraction});
            return;
        }
    }
}

}  // namespace

/// Buffers for blocks of rows, a column after another, in several sets. While the program reads the rows of one set, a
/// thread of the block's own fetches the blocks behind it into the others, so that the source, the driver and the
/// program work side by side. The statement belongs to that thread until `settle` takes it back.
struct OdbcConnection::RowBlock {
    struct Column {
        std::size_t width = 0;
        SQLSMALLINT type = SQL_C_CHAR;
    };
    struct Set {
        std::vector<std::vector<char>> bytes;
        std::vector<std::vector<SQLLEN>> lengths;
        SQLULEN fetched = 0;
    };
    struct Fetch {
        std::size_t set = 0;
        SQLRETURN result = SQL_SUCCESS;
    };

    RowBlock(SQLHSTMT statement, std::vector<Column> columns, std::size_t rows, std::size_t setCount)
        : statement_(statement), columns_(std::move(columns)), rows_(rows), sets_(setCount) {}
    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;
    /// A fetch under way ends first.
    ~RowBlock() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    /// Binds the columns to a set, and answers whether the driver takes the other sets as well. Nothing when it takes
    /// none.
    [[nodiscard]] std::optional<bool> bindFirst() {
        if (!bind(sets_.size() - 1)) return std::nullopt;
        aheadAllowed_ = bind(0);
        if (!aheadAllowed_ && !bind(sets_.size() - 1)) return std::nullopt;
        current_ = bound_;
        for (std::size_t set = 0; set < sets_.size(); ++set) {
            if (set != current_) free_.push_back(set);
        }
        return aheadAllowed_;
    }

    const std::vector<Column>& columns() const { return columns_; }
    const Set& rowsHere() const { return sets_[current_]; }
    /// The row of the current set that the result stands on.
    SQLULEN at = 0;

    /// Moves to the block behind the current one, fetched ahead where it can be.
    SQLRETURN fetchNext() {
        if (!aheadAllowed_) return fetchInto(current_, SQL_FETCH_NEXT, 0);
        std::unique_lock lock(mutex_);
        free_.push_back(current_);
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
        owned_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !filled_.empty() || (ended_ && !busy_); });
        if (!filled_.empty()) {
            const Fetch fetch = filled_.front();
            filled_.pop_front();
            current_ = fetch.set;
            return fetch.result;
        }
        // After the end the driver is asked again, as it would be without fetching ahead.
        owned_ = false;
        current_ = free_.back();
        free_.pop_back();
        lock.unlock();
        return fetchInto(current_, SQL_FETCH_NEXT, 0);
    }
    /// Moves to another row: the blocks fetched ahead are of no use.
    SQLRETURN fetchAbsolute(SQLLEN number) {
        settle();
        {
            const std::lock_guard lock(mutex_);
            for (const Fetch& fetch : filled_) free_.push_back(fetch.set);
            filled_.clear();
            ended_ = false;
        }
        return fetchInto(current_, SQL_FETCH_ABSOLUTE, number);
    }
    /// Takes the statement back; the blocks fetched ahead stay for the next step forward.
    void settle() {
        std::unique_lock lock(mutex_);
        owned_ = false;
        changed_.wait(lock, [&] { return !busy_; });
    }

private:
    /// Only ODBC is called here and in `fetchInto`: they also run on the block's thread.
    /// A set gets its buffers when it is first used, so that a short result takes little room.
    [[nodiscard]] bool bind(std::size_t set) {
        if (sets_[set].bytes.empty()) {
            for (const Column& column : columns_) {
                sets_[set].bytes.emplace_back(column.width * rows_);
                sets_[set].lengths.emplace_back(rows_);
            }
        }
        bool good = SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &sets_[set].fetched, 0));
        for (std::size_t i = 0; good && i < columns_.size(); ++i) {
            good = SQL_SUCCEEDED(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(i + 1), columns_[i].type,
                                            sets_[set].bytes[i].data(), static_cast<SQLLEN>(columns_[i].width),
                                            sets_[set].lengths[i].data()));
        }
        if (good) bound_ = set;
        return good;
    }
    SQLRETURN fetchInto(std::size_t set, SQLSMALLINT orientation, SQLLEN offset) {
        if (bound_ != set && !bind(set)) return SQL_ERROR;
        const SQLRETURN result = SQLFetchScroll(statement_, orientation, offset);
        if (!SQL_SUCCEEDED(result)) sets_[set].fetched = 0;
        return result;
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || (owned_ && !ended_ && !free_.empty()); });
            if (stopping_) return;
            const std::size_t set = free_.front();
            free_.pop_front();
            busy_ = true;
            lock.unlock();
            const SQLRETURN result = fetchInto(set, SQL_FETCH_NEXT, 0);
            lock.lock();
            busy_ = false;
            filled_.push_back({set, result});
            ended_ = !SQL_SUCCEEDED(result) || sets_[set].fetched == 0;
            changed_.notify_all();
        }
    }

    SQLHSTMT statement_;
    std::vector<Column> columns_;
    std::size_t rows_;
    std::vector<Set> sets_;
    std::size_t current_ = 0;
    std::size_t bound_ = 0;
    bool aheadAllowed_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    /// Sets that the program has read, and sets fetched ahead with the result of their fetch, in order.
    std::deque<std::size_t> free_;
    std::deque<Fetch> filled_;
    /// The block's thread may use the statement, is using it, has fetched the end or a failure, is to end.
    bool owned_ = false;
    bool busy_ = false;
    bool ended_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

std::string_view OdbcRows::cell(std::size_t number) const {
    if (number >= ends_.size()) return {};
    const std::size_t start = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(bytes_).substr(start, ends_[number] - start);
}

std::unique_ptr<OdbcConnection> OdbcConnection::odbcConnect(const OdbcReference& reference) {
    std::unique_ptr<OdbcConnection> self(new OdbcConnection(reference));
    if (!host::isConfined()) self->environment_ = sharedEnvironment();
    if (!self->environment_ ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, self->environment_.get(), &self->connection_))) {
        raiseRuntimeError(Error::OdbcAllocationFailed);
        return nullptr;
    }
    std::string source = toUtf8(reference.source);
    std::string user = toUtf8(reference.user);
    std::string password = toUtf8(reference.password);
    const auto given = [](std::string& text) { return text.empty() ? nullptr : driverText(text); };
    const auto length = [](const std::string& text) { return static_cast<SQLSMALLINT>(text.size()); };
    self->connected_ = self->odbcCheck(SQLConnect(self->connection_, driverText(source), SQL_NTS, given(user),
                                                  length(user), given(password), length(password)),
                                       Error::OdbcConnectFailed);
    if (!self->connected_) return nullptr;

    const std::string driver = self->information(SQL_DRIVER_NAME);
    self->refusesQuotes_ = startsWithNoCase(driver, "msorcl32.dll") || startsWithNoCase(driver, "sqoci32.dll");
    self->listsAllTypes_ = self->refusesQuotes_ || startsWithNoCase(driver, "c2gup14.dll");
    // A column of SQLite may hold a value of any type whatever it declares; its values are taken as texts, as the
    // driver writes them.
    self->keepsDeclaredTypes_ = !startsWithNoCase(driver, "libsqlite") && !startsWithNoCase(driver, "sqlite");
    // The drivers that want no statement options are asked for no scrolling either.
    SQLUINTEGER staticCursor = 0;
    SQLGetInfo(self->connection_, SQL_STATIC_CURSOR_ATTRIBUTES1, &staticCursor, sizeof(staticCursor), nullptr);
    self->offersScrolling_ =
        !self->listsAllTypes_ && (staticCursor & SQL_CA1_ABSOLUTE) != 0 && host::resultsMayScroll();
    return self;
}

OdbcConnection::OdbcConnection(OdbcReference reference) : reference_(std::move(reference)) {}

OdbcConnection::~OdbcConnection() {
    block_.reset();
    if (statement_) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    if (connected_) SQLDisconnect(connection_);
    if (connection_) SQLFreeHandle(SQL_HANDLE_DBC, connection_);
}

/// A statement that touched no row answers "no data", which is no failure.
bool OdbcConnection::odbcCheck(int result, Error error) {
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA) return true;
    std::string message(kMessageBytes, '\0');
    std::array<SQLCHAR, SQL_SQLSTATE_SIZE + 1> state{};
    SQLGetDiagRec(statement_ ? SQL_HANDLE_STMT : SQL_HANDLE_DBC, statement_ ? statement_ : connection_, 1, state.data(),
                  nullptr, driverText(message), kMessageBytes, nullptr);
    message.resize(message.find('\0'));
    std::ranges::replace(message, '\n', ' ');
    if (!message.empty()) writeErrorText(fromUtf8(message));
    noteFileStatus(FileStatus::Ok);
    reportFileErrorByName(reference_.shownName(), error);
    return false;
}

std::string OdbcConnection::information(int item) const {
    std::string text(kMessageBytes, '\0');
    SQLGetInfo(connection_, static_cast<SQLUSMALLINT>(item), text.data(), kMessageBytes - 1, nullptr);
    return text.substr(0, text.find('\0'));
}

bool OdbcConnection::newStatement() {
    block_.reset();
    if (statement_) SQLFreeHandle(SQL_HANDLE_STMT, std::exchange(statement_, nullptr));
    return odbcCheck(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement_), Error::OdbcStatementFailed);
}

std::string OdbcConnection::sourceText(std::string_view statement) const {
    return encodeTextCodePage(statement, internalCodePage(), reference_.codePage.value_or(CodePage::Utf8));
}

/// A driver that cannot scroll says so by giving another kind of cursor, which is no failure.
void OdbcConnection::askForScrolling() {
    scrollable_ = false;
    if (!offersScrolling_) return;
    SQLSetStmtAttr(statement_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
}

bool OdbcConnection::odbcReexecute(std::string_view statement) {
    std::string text = sourceText(statement);
    if (!newStatement()) return false;
    askForScrolling();
    if (!odbcCheck(SQLExecDirect(statement_, driverText(text), static_cast<SQLINTEGER>(text.size())),
                   Error::OdbcStatementFailed)) {
        return false;
    }
    SQLULEN cursor = SQL_CURSOR_FORWARD_ONLY;
    if (offersScrolling_ && SQL_SUCCEEDED(SQLGetStmtAttr(statement_, SQL_ATTR_CURSOR_TYPE, &cursor, 0, nullptr)))
        scrollable_ = cursor != SQL_CURSOR_FORWARD_ONLY;
    bindBlock();
    return true;
}

/// A result whose values all have bounds is fetched many rows at a time, which spares the driver a call for each value.
/// Where the driver refuses, rows come one by one.
void OdbcConnection::bindBlock() {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &count)) || count == 0) return;
    const auto columns = odbcDescribeColumns();
    if (!columns) return;
    std::vector<RowBlock::Column> bound;
    std::size_t rowBytes = 0;
    for (const OdbcColumn& column : *columns) {
        const auto width = boundWidth(column);
        if (!width) return;
        bound.push_back({.width = *width, .type = bindingOf(column).type});
        rowBytes += *width + sizeof(SQLLEN);
    }
    const std::size_t rows = std::min(kMostBlockRows, kBlockBytes / rowBytes);
    if (rows < 2 || !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE,
                                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows)), 0))) {
        return;
    }
    const std::size_t sets = std::clamp<std::size_t>(kAheadBytes / (rows * rowBytes), 2, kMostSets);
    auto block = std::make_unique<RowBlock>(statement_, std::move(bound), rows, sets);
    if (!block->bindFirst()) {
        SQLFreeStmt(statement_, SQL_UNBIND);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
        return;
    }
    block_ = std::move(block);
}

bool OdbcConnection::listTables() {
    settle();
    scrollable_ = false;
    std::string catalogue = listsAllTypes_ ? "" : information(SQL_DATABASE_NAME);
    std::string types = "'TABLE','VIEW','SYSTEM TABLE','ALIAS','SYNONYM'";
    return newStatement() &&
           odbcCheck(SQLTables(statement_, catalogue.empty() ? nullptr : driverText(catalogue), SQL_NTS, nullptr, 0,
                               nullptr, 0, listsAllTypes_ ? nullptr : driverText(types), SQL_NTS),
                     Error::OdbcStatementFailed);
}

/// Whatever the name holds, it stays a name.
std::optional<std::string> OdbcConnection::quotedTableName() const {
    const std::string quote = refusesQuotes_ ? "" : information(SQL_IDENTIFIER_QUOTE_CHAR);
    const std::string& name = reference_.table;
    if (quote.size() != 1 || quote == " ")
        return std::ranges::all_of(name, isPlainNameCharacter) ? std::optional(name) : std::nullopt;
    std::string quoted = quote;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < ' ') return std::nullopt;
        quoted.append(c == quote.front() ? 2 : 1, c);
    }
    return quoted + quote;
}

bool OdbcConnection::odbcOpenStatement() {
    settle();
    if (reference_.statement) return odbcReexecute(*reference_.statement);
    if (reference_.listsTables()) return listTables();
    const auto name = quotedTableName();
    if (!name) raiseRuntimeError(Error::BadOdbcSpecification);
    return name && odbcReexecute("SELECT * FROM " + *name);
}

std::int64_t OdbcConnection::affectedRows() {
    settle();
    SQLLEN count = -1;
    return SQL_SUCCEEDED(SQLRowCount(statement_, &count)) ? count : -1;
}

std::optional<std::vector<OdbcColumn>> OdbcConnection::odbcDescribeColumns() {
    settle();
    SQLSMALLINT count = 0;
    if (!odbcCheck(SQLNumResultCols(statement_, &count), Error::OdbcStatementFailed)) return std::nullopt;
    std::vector<OdbcColumn> columns;
    for (SQLSMALLINT number = 1; number <= count; ++number) {
        std::string name(kMessageBytes, '\0');
        SQLSMALLINT type = 0;
        SQLSMALLINT scale = 0;
        SQLULEN size = 0;
        if (!odbcCheck(SQLDescribeCol(statement_, number, driverText(name), kMessageBytes - 1, nullptr, &type, &size,
                                      &scale, nullptr),
                       Error::OdbcStatementFailed)) {
            return std::nullopt;
        }
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttribute(statement_, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        const OdbcColumn::Kind kind = kindOf(type, isUnsigned == SQL_TRUE);
        columns.push_back({name.substr(0, name.find('\0')), kind, type, size, scale,
                           formOf(kind, type, isUnsigned == SQL_TRUE, keepsDeclaredTypes_)});
    }
    return columns;
}

/// A long value comes in pieces. Each piece of a text ends with a zero byte that is no part of it.
bool OdbcConnection::readValue(int column, bool binary, std::string& value) {
    std::array<char, kPieceBytes> piece;
    const auto room = static_cast<SQLLEN>(binary ? piece.size() : piece.size() - 1);
    value.clear();
    for (;;) {
        SQLLEN left = 0;
        const SQLRETURN result = SQLGetData(statement_, static_cast<SQLUSMALLINT>(column),
                                            binary ? SQL_C_BINARY : SQL_C_CHAR, piece.data(), piece.size(), &left);
        if (!odbcCheck(result, Error::OdbcStatementFailed)) return false;
        if (result == SQL_NO_DATA || left == SQL_NULL_DATA) return true;
        const bool isLast = left != SQL_NO_TOTAL && left <= room;
        const std::string_view got(piece.data(), isLast ? left : room);
        value += binary ? got : got.substr(0, got.find('\0'));
        if (isLast) return true;
    }
}

OdbcConnection::Fetched OdbcConnection::fetchNext() {
    if (!block_) return fetched(SQLFetch(statement_));
    if (block_->at + 1 < block_->rowsHere().fetched) {
        ++block_->at;
        return Fetched::Row;
    }
    return fetched(block_->fetchNext());
}

OdbcConnection::Fetched OdbcConnection::fetchRow(std::int64_t number) {
    const auto row = static_cast<SQLLEN>(number);
    return fetched(block_ ? block_->fetchAbsolute(row) : SQLFetchScroll(statement_, SQL_FETCH_ABSOLUTE, row));
}

/// A block that was not fetched holds no rows.
OdbcConnection::Fetched OdbcConnection::fetched(int result) {
    if (block_) block_->at = 0;
    if (result == SQL_NO_DATA || (block_ && SQL_SUCCEEDED(result) && block_->rowsHere().fetched == 0))
        return Fetched::End;
    return odbcCheck(result, Error::OdbcStatementFailed) ? Fetched::Row : Fetched::Failed;
}

void OdbcConnection::settle() {
    if (block_) block_->settle();
}

bool OdbcConnection::readRow(std::span<const OdbcColumn> columns, OdbcRows& rows) {
    if (block_) {
        const RowBlock::Set& set = block_->rowsHere();
        for (std::size_t i = 0; i < block_->columns().size(); ++i) {
            const RowBlock::Column& column = block_->columns()[i];
            const SQLLEN length = set.lengths[i][block_->at];
            const char* bytes = set.bytes[i].data() + block_->at * column.width;
            if (length == SQL_NULL_DATA) {
                rows.add(std::string_view());
            } else if (column.type == SQL_C_BINARY) {
                rows.add({bytes, std::min(column.width, static_cast<std::size_t>(std::max<SQLLEN>(length, 0)))});
            } else if (column.type == SQL_C_CHAR) {
                // The length is the whole value's, which may be more than the room for it.
                const bool fits = length >= 0 && static_cast<std::size_t>(length) < column.width;
                const std::string_view written(bytes, fits ? static_cast<std::size_t>(length) : column.width);
                rows.add(written.substr(0, written.find('\0')));
            } else {
                addStructured(column.type, bytes, rows);
            }
        }
        return true;
    }
    std::string value;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto number = static_cast<int>(i) + 1;
        const Binding binding = bindingOf(columns[i]);
        if (binding.width == 0) {
            if (!readValue(number, binding.type == SQL_C_BINARY, value)) return false;
            rows.add(value);
            continue;
        }
        std::array<char, sizeof(SQL_TIMESTAMP_STRUCT)> bytes{};
        SQLLEN length = 0;
        const SQLRETURN result = SQLGetData(statement_, static_cast<SQLUSMALLINT>(number), binding.type, bytes.data(),
                                            static_cast<SQLLEN>(bytes.size()), &length);
        if (!odbcCheck(result, Error::OdbcStatementFailed)) return false;
        if (result == SQL_NO_DATA || length == SQL_NULL_DATA) {
            rows.add(std::string_view());
        } else {
            addStructured(binding.type, bytes.data(), rows);
        }
    }
    return true;
}

std::optional<std::int64_t> OdbcConnection::countTableRows() {
    settle();
    if (reference_.statement || reference_.listsTables()) return std::nullopt;
    const auto name = quotedTableName();
    SQLHANDLE counting = nullptr;
    if (!name || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &counting))) return std::nullopt;
    std::string text = sourceText("SELECT COUNT(*) FROM " + *name);
    SQLBIGINT count = 0;
    SQLLEN indicator = 0;
    const bool counted =
        SQL_SUCCEEDED(SQLExecDirect(counting, driverText(text), static_cast<SQLINTEGER>(text.size()))) &&
        SQL_SUCCEEDED(SQLFetch(counting)) &&
        SQL_SUCCEEDED(SQLGetData(counting, 1, SQL_C_SBIGINT, &count, sizeof(count), &indicator)) &&
        indicator != SQL_NULL_DATA && count >= 0;
    SQLFreeHandle(SQL_HANDLE_STMT, counting);
    return counted ? std::optional<std::int64_t>(count) : std::nullopt;
}

}  // namespace tuvak::inline tables
