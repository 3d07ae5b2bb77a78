#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/error.h"
#include "tables/odbc/odbc_reference.h"

namespace tuvak::inline tables {

/// How the values of a column come from the driver and stand in the cells of `OdbcRows`. The driver converts a whole
/// number or a date into its own structure far more cheaply than into a text, and it is read from there without a
/// text to parse.
enum class CellForm {
    Text,     ///< the characters, without a closing zero
    Bytes,    ///< the bytes as they are
    Integer,  ///< an `std::int64_t`
    Moment,   ///< an `OdbcMoment`: a date, or a date with its time
};

/// A date or a moment as the driver gives it; a date has the time 0.
struct OdbcMoment {
    bool hasTime = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t nanoseconds = 0;
};

/// What the driver says of a column of a result.
struct OdbcColumn {
    enum class Kind {
        Text,
        LongText,
        Bit,
        UnsignedByte,
        UnsignedWord,
        Whole,
        Numeric,
        Fractional,
        Bytes,
        FixedBytes,
        LongBytes,
        Date,
        Timestamp,
        Unsupported
    };

    std::string name;  ///< as the driver gives it
    Kind kind = Kind::Unsupported;
    int sqlType = 0;
    std::size_t size = 0;
    int scale = 0;
    CellForm form = CellForm::Text;
};

/// The values of a run of rows as the driver writes them, one behind another. A null is an empty value.
class OdbcRows {
public:
    explicit OdbcRows(std::size_t columns = 0) : columns_(columns) {}

    std::size_t columns() const { return columns_; }
    std::size_t count() const { return columns_ == 0 ? 0 : ends_.size() / columns_; }
    /// What the values take, for keeping a run within bounds.
    std::size_t bytes() const { return bytes_.size() + ends_.size() * sizeof(std::size_t); }
    /// Cells are numbered row by row from 0; one that does not exist is empty.
    std::string_view cell(std::size_t number) const;
    void add(std::string_view value) { ends_.push_back((bytes_ += value).size()); }
    /// A cell that holds the bytes of a structure.
    template <typename Value>
    requires std::is_trivially_copyable_v<Value>
    void addImage(const Value& value) { add(std::string_view(reinterpret_cast<const char*>(&value), sizeof(value))); }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }

private:
    std::size_t columns_;
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

/// A connection to a data source and its one statement. A failure shows the driver's message and raises a file error.
class OdbcConnection {
public:
    /// Null after error 356 or 357.
    static std::unique_ptr<OdbcConnection> odbcConnect(const OdbcReference& reference);
    ~OdbcConnection();

    /// Asks for what the reference names: a table, the list of tables or a statement's result.
    [[nodiscard]] bool odbcOpenStatement();
    /// Runs a statement, given in the internal code page.
    [[nodiscard]] bool odbcReexecute(std::string_view statement);
    /// The rows that the statement has changed; -1 when the driver does not tell.
    std::int64_t affectedRows();

    /// Empty for a statement without a result.
    [[nodiscard]] std::optional<std::vector<OdbcColumn>> odbcDescribeColumns();

    enum class Fetched { Row, End, Failed };
    /// Moves the result to the row behind the one it stands on.
    [[nodiscard]] Fetched fetchNext();
    /// Moves a scrollable result to row `number`, counted from 1.
    [[nodiscard]] Fetched fetchRow(std::int64_t number);
    /// Whether the last result can move to any row; otherwise it only moves forward.
    [[nodiscard]] bool isScrollable() const { return scrollable_; }
    /// Appends the values of the row that the result stands on, one for each column.
    [[nodiscard]] bool readRow(std::span<const OdbcColumn> columns, OdbcRows& rows);
    /// The rows of the table that the reference names, asked of the source beside the result, which stays where it
    /// is. Nothing when the reference names no table or the source cannot count them.
    [[nodiscard]] std::optional<std::int64_t> countTableRows();

private:
    explicit OdbcConnection(OdbcReference reference);

    [[nodiscard]] bool odbcCheck(int result, Error error);
    std::string information(int item) const;
    [[nodiscard]] bool newStatement();
    [[nodiscard]] bool listTables();
    [[nodiscard]] std::optional<std::string> quotedTableName() const;
    [[nodiscard]] bool readValue(int column, bool binary, std::string& value);
    void askForScrolling();
    void bindBlock();
    [[nodiscard]] Fetched fetched(int result);
    /// Waits for the driver to finish a block that it fetches ahead, before the statement is used for anything else.
    void settle();
    /// A statement in the internal code page, as the source takes it.
    std::string sourceText(std::string_view statement) const;

    OdbcReference reference_;
    std::shared_ptr<void> environment_;
    void* connection_ = nullptr;
    void* statement_ = nullptr;
    bool connected_ = false;
    /// Some drivers take neither quotes around a name nor a choice of table types.
    bool refusesQuotes_ = false;
    bool listsAllTypes_ = false;
    /// Values keep the types that their columns declare, so that numbers and dates can come in the driver's structures.
    bool keepsDeclaredTypes_ = true;
    /// The driver offers results that move to any row.
    bool offersScrolling_ = false;
    bool scrollable_ = false;
    /// Rows fetched together into buffers of their own; null while rows come one by one.
    struct RowBlock;
    std::unique_ptr<RowBlock> block_;
};

}  // namespace tuvak::inline tables
