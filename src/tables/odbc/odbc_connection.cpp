#include "tables/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "host/testing.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kMessageBytes = 512;
constexpr std::size_t kPieceBytes = 16 * 1024;

SQLCHAR* driverText(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

/// One for all connections, and freed with the last of them.
std::shared_ptr<void> sharedEnvironment() {
    static std::mutex mutex;
    static std::weak_ptr<void> shared;
    const std::lock_guard lock(mutex);
    std::shared_ptr<void> environment = shared.lock();
    SQLHANDLE handle = nullptr;
    if (environment || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) return environment;
    SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    environment.reset(handle, [](SQLHANDLE unused) { SQLFreeHandle(SQL_HANDLE_ENV, unused); });
    shared = environment;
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
constexpr std::size_t kLongestBoundText = 2047;
constexpr std::size_t kBytesPerCharacter = 4;
constexpr std::size_t kNumberBytes = 64;

/// The room that a column's value takes as the driver writes it, or nothing for a value without a bound. A text gets
/// room for its declared characters; what a driver writes beyond them no item holds.
std::optional<std::size_t> boundWidth(const OdbcColumn& column) {
    using enum OdbcColumn::Kind;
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

}  // namespace

/// The buffers of a block of rows, a column after another.
struct OdbcConnection::RowBlock {
    struct Column {
        std::size_t width = 0;
        bool binary = false;
        std::vector<char> bytes;
        std::vector<SQLLEN> lengths;
    };
    std::vector<Column> columns;
    SQLULEN fetched = 0;
    /// The row of the block that the result stands on.
    SQLULEN at = 0;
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
    // The drivers that want no statement options are asked for no scrolling either.
    SQLUINTEGER staticCursor = 0;
    SQLGetInfo(self->connection_, SQL_STATIC_CURSOR_ATTRIBUTES1, &staticCursor, sizeof(staticCursor), nullptr);
    self->offersScrolling_ =
        !self->listsAllTypes_ && (staticCursor & SQL_CA1_ABSOLUTE) != 0 && host::resultsMayScroll();
    return self;
}

OdbcConnection::OdbcConnection(OdbcReference reference) : reference_(std::move(reference)) {}

OdbcConnection::~OdbcConnection() {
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
    if (statement_) SQLFreeHandle(SQL_HANDLE_STMT, std::exchange(statement_, nullptr));
    block_.reset();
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
    auto block = std::make_unique<RowBlock>();
    std::size_t rowBytes = 0;
    for (const OdbcColumn& column : *columns) {
        const auto width = boundWidth(column);
        if (!width) return;
        const bool binary = column.kind == OdbcColumn::Kind::FixedBytes;
        block->columns.push_back({.width = *width, .binary = binary});
        rowBytes += *width + sizeof(SQLLEN);
    }
    const std::size_t rows = std::min(kMostBlockRows, kBlockBytes / rowBytes);
    if (rows < 2 || !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE,
                                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows)), 0))) {
        return;
    }
    bool bound = SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &block->fetched, 0));
    for (std::size_t i = 0; bound && i < block->columns.size(); ++i) {
        RowBlock::Column& column = block->columns[i];
        column.bytes.resize(column.width * rows);
        column.lengths.resize(rows);
        bound = SQL_SUCCEEDED(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(i + 1),
                                         column.binary ? SQL_C_BINARY : SQL_C_CHAR, column.bytes.data(),
                                         static_cast<SQLLEN>(column.width), column.lengths.data()));
    }
    if (!bound) {
        SQLFreeStmt(statement_, SQL_UNBIND);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
        return;
    }
    block_ = std::move(block);
}

bool OdbcConnection::listTables() {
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
    if (reference_.statement) return odbcReexecute(*reference_.statement);
    if (reference_.listsTables()) return listTables();
    const auto name = quotedTableName();
    if (!name) raiseRuntimeError(Error::BadOdbcSpecification);
    return name && odbcReexecute("SELECT * FROM " + *name);
}

std::int64_t OdbcConnection::affectedRows() {
    SQLLEN count = -1;
    return SQL_SUCCEEDED(SQLRowCount(statement_, &count)) ? count : -1;
}

std::optional<std::vector<OdbcColumn>> OdbcConnection::odbcDescribeColumns() {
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
        columns.push_back({name.substr(0, name.find('\0')), kindOf(type, isUnsigned == SQL_TRUE), type, size, scale});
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
    if (block_ && block_->at + 1 < block_->fetched) {
        ++block_->at;
        return Fetched::Row;
    }
    const SQLRETURN result = block_ ? SQLFetchScroll(statement_, SQL_FETCH_NEXT, 0) : SQLFetch(statement_);
    return fetched(result);
}

OdbcConnection::Fetched OdbcConnection::fetchRow(std::int64_t number) {
    return fetched(SQLFetchScroll(statement_, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(number)));
}

/// A block that was not fetched holds no rows.
OdbcConnection::Fetched OdbcConnection::fetched(int result) {
    if (block_) {
        block_->at = 0;
        if (!SQL_SUCCEEDED(result)) block_->fetched = 0;
    }
    if (result == SQL_NO_DATA || (block_ && SQL_SUCCEEDED(result) && block_->fetched == 0)) return Fetched::End;
    return odbcCheck(result, Error::OdbcStatementFailed) ? Fetched::Row : Fetched::Failed;
}

bool OdbcConnection::readRow(std::span<const OdbcColumn> columns, OdbcRows& rows) {
    if (block_) {
        for (const RowBlock::Column& column : block_->columns) {
            const SQLLEN length = column.lengths[block_->at];
            const char* bytes = column.bytes.data() + block_->at * column.width;
            if (length == SQL_NULL_DATA) {
                rows.add({});
            } else if (column.binary) {
                rows.add({bytes, std::min(column.width, static_cast<std::size_t>(std::max<SQLLEN>(length, 0)))});
            } else {
                const std::string_view written(bytes, column.width);
                rows.add(written.substr(0, written.find('\0')));
            }
        }
        return true;
    }
    std::string value;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const OdbcColumn::Kind kind = columns[i].kind;
        const bool binary = kind == OdbcColumn::Kind::FixedBytes || kind == OdbcColumn::Kind::LongBytes;
        if (!readValue(static_cast<int>(i) + 1, binary, value)) return false;
        rows.add(value);
    }
    return true;
}

std::optional<std::int64_t> OdbcConnection::countTableRows() {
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
