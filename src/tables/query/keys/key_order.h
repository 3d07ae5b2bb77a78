#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "tables/query/keys/key_list.h"
#include "tables/storage/table.h"

// What is known about the order of a table's records. A sort leaves its first five keys in the table's header.

namespace tuvak::inline tables {

enum class StoredOrder : std::uint8_t {
    /// The whole table is in the order of the keys.
    Current,
    /// It was sorted by other keys, or never.
    Other,
    /// It was sorted by these keys, but has been opened for writing since.
    Outdated,
};

StoredOrder checkStoredKeyOrder(Table& table, const KeyList& keys);

/// Notes in the header that the first `count` records are in the order of the keys. A table without a header takes
/// no note, which is no failure.
[[nodiscard]] bool storeKeyOrder(Table& table, const KeyList& keys, RecordNumber count);

/// The keys by which the table was last sorted, or those of the index through which it is open. Never null.
std::shared_ptr<const KeyList> knownKeyOrder(Table& table);
/// The same, given what `Table::headerNow` has just answered for a table that is no index.
std::shared_ptr<const KeyList> knownKeyOrder(Table& table, const TableHeader* header);

enum class OrderNotice : std::uint8_t { Show, Silent };

/// The number of leading records that are in the order of the keys; they are read only as far as the header does not
/// tell. When that is not all of them, the user is told that look-ups will be slow. The table keeps its position.
/// Nothing after a file error.
[[nodiscard]] std::optional<RecordNumber> measureSortedPrefix(Table& table, const KeyList& keys,
                                                              OrderNotice notice = OrderNotice::Show);

/// Tells of a record whether it lies at or behind the place that is sought.
using ReachedTest = std::function<bool(RecordView record)>;

/// A `ReachedTest` borrowed for one call: it copies and allocates nothing, and costs a plain indirect call.
class RecordTest {
public:
    template <typename Test>
    requires(!std::is_same_v<std::remove_cvref_t<Test>, RecordTest> &&
             std::is_invocable_r_v<bool, const Test&, RecordView>)
        RecordTest(const Test& test)  // NOLINT(google-explicit-constructor): it stands in for the test itself
        : test_(&test),
          call_([](const void* held, RecordView record) -> bool { return (*static_cast<const Test*>(held))(record); }) {
    }

    bool operator()(RecordView record) const { return call_(test_, record); }

private:
    const void* test_;
    bool (*call_)(const void*, RecordView);
};

/// A test of the number that a `ProbeNumber` read, borrowed for one call as a `RecordTest` is.
class NumberTest {
public:
    template <typename Test>
    requires(!std::is_same_v<std::remove_cvref_t<Test>, NumberTest> &&
             std::is_invocable_r_v<bool, const Test&, std::int64_t>)
        NumberTest(const Test& test)  // NOLINT(google-explicit-constructor): it stands in for the test itself
        : test_(&test), call_([](const void* held, std::int64_t number) -> bool {
              return (*static_cast<const Test*>(held))(number);
          }) {}

    bool operator()(std::int64_t number) const { return call_(test_, number); }

private:
    const void* test_;
    bool (*call_)(const void*, std::int64_t);
};

/// Bisects the first `sorted` records of a table, or the whole of an index, and puts the position so that the next
/// `Step::Next` reads the first record that has `reached`; with `Backward`, so that the next `Step::Previous` reads the
/// last one that has not. `record` is used for reading. False after a file error.
[[nodiscard]] bool bisectTable(Table& table, RecordNumber sorted, RecordTest reached, Direction direction,
                               Record& record);
/// Where the numbers of a table whose order is certain reach what is sought: from these digits on, and with
/// `descending` from these down. It only chooses which records are met; the tests decide.
struct NumberGuide {
    std::int64_t digits = 0;
    bool descending = false;
};

/// The record that a forward bisection ended in front of, where one of its steps read it: the next `Step::Next`
/// would read it again.
struct BisectedRecord {
    /// 0 where no step read it; then `status` is of no use.
    RecordNumber number = 0;
    ReadStatus status = ReadStatus::End;
};

/// The same, for records placed by the number that `reader` reads from them where it can: `numberReached` tells it of
/// that number, and `reached` of a record whose number cannot be read. With a guide the last few steps go where the
/// numbers read so far say that the place lies; in records that are in order that is the same place. With `ended`,
/// a forward bisection leaves in `record` the record behind the position where a step read it, and says so there;
/// `kept` holds a copy of a record meanwhile.
[[nodiscard]] bool bisectTable(Table& table, RecordNumber sorted, const ProbeNumber& reader, NumberTest numberReached,
                               RecordTest reached, Direction direction, Record& record,
                               std::optional<NumberGuide> guide = std::nullopt, BisectedRecord* ended = nullptr,
                               Record* kept = nullptr);

}  // namespace tuvak::inline tables
