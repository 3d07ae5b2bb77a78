#include "tables/query/sort/table_sort.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "runtime/bytes.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/number.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/query/index/index_builder.h"
#include "tables/query/index/index_keys.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/index/multi_index_file.h"
#include "tables/query/keys/key_order.h"
#include "tables/query/sort/record_sorter.h"
#include "tables/storage/open_table.h"
#include "tables/storage/record_seal.h"
#include "tables/values/stored_numbers.h"

namespace tuvak::inline tables {
namespace {

/// Reads the used part of every record, and at the end checks the sum of their check words against the header's, if it
/// checks words.
template <typename Visit>
[[nodiscard]] bool readWholeTable(Table& table, bool checksWords, const Visit& visit) {
    const RelationDefinition& definition = table.definition();
    const std::optional<TableHeader> header = table.header();
    const bool summed = header && checksWords;
    const bool counted = hasCounterItem(definition);
    // Of a flat record without texts of varying length every byte is used, and the check word lies in one place.
    const bool flat = !definition.grouped && definition.variable.empty();
    const auto wholeBytes = static_cast<std::size_t>(definition.recordBytes);
    const std::size_t checkWordAt = summed ? static_cast<std::size_t>(header->checkedWords) * kWordBytes : 0;
    const bool wordInPlace = flat && summed && header->checkedWords > 0;
    std::uint16_t sum = 0;
    Record uncounted;
    const bool whole = forEachRecord(
        table, [&](ReadStatus, RecordView record) __attribute__((always_inline)) {
            if (summed && counted) {
                uncounted.assign(record.begin(), record.end());
                clearCounterItem(uncounted, definition);
                record = uncounted;
            }
            if (wordInPlace && checkWordAt + kWordBytes <= record.size()) {
                sum += loadWord(&record[checkWordAt]);
            } else if (summed) {
                sum += storedCheckWord(record, definition, header->checkedWords);
            }
            return visit(record.first(flat ? std::min(record.size(), wholeBytes) : definition.usedBytes(record)));
        });
    if (!whole || !summed || sum == header->checkSum) return whole;
    reportFileErrorByName(table.name(), Error::CheckSumMismatch);
    return false;
}

/// The current record has failed its check word. Tells of it and of all other damaged ones, and raises error 339.
void refuseDamagedTable(Table& table, const SortOptions& options) {
    const RecordNumber count = table.count();
    Record record;
    bool inRun = false;
    for (RecordNumber number = table.current(); options.onDamage && number <= count && !aborted(); ++number) {
        const bool damaged = table.read(number, record) == ReadStatus::Failed;
        if (!std::exchange(inRun, damaged) && damaged) options.onDamage(number, count);
    }
    if (!aborted()) reportFileErrorByName(table.name(), Error::BadCheckWord);
}

/// The key of a number in groups of four digits is its digits in eight bytes, empty last: two neighbours can be
/// ordered by their digits, read straight from where they lie in the records.
class GroupedNumberKey {
public:
    static std::optional<GroupedNumberKey> of(const KeyDescriptor& key) {
        const FieldPart& field = key.field;
        const ItemDescriptor& item = field.item;
        const bool narrow = numberFormat().limbCount <= kMinLimbCount;
        if (!narrow || !isPlainGroupedDecimal(item) || field.selector != 0 || !field.range.isWhole() ||
            valueDecimals(item) != item.decimals || item.length < 1 || item.length > kMostGroups) {
            return std::nullopt;
        }
        const auto offset = static_cast<std::size_t>(item.shift + item.offset);
        return GroupedNumberKey(offset, static_cast<std::size_t>(item.length), key.descending());
    }

    /// What the key holds, where the stored form gives it at once: the digits, or the largest number for the empty
    /// value. Nothing where the groups are not a sound number of at most eighteen digits.
    std::optional<std::int64_t> digits(RecordView record) const {
        constexpr std::int16_t kEmptyGroup = 0x4000;
        if (offset_ + groups_ * kWordBytes > record.size()) return std::nullopt;
        const std::uint8_t* const at = record.data() + offset_;
        const auto first = loadLittle<std::int16_t>(at);
        if (first == kEmptyGroup) return std::numeric_limits<std::int64_t>::max();
        if (first < 0) return negativeDigits(at);
        std::int64_t digits = 0;
        for (std::size_t i = 0; i < groups_; ++i) {
            const auto group = loadLittle<std::uint16_t>(at + i * kWordBytes);
            if (group >= kGroupBase || digits >= kRoomForGroup) return std::nullopt;
            digits = digits * kGroupBase + group;
        }
        return digits;
    }

    bool descending() const { return descending_; }

    /// The digits of a key that the key builder made: eight bytes, the highest first, with the sign bit turned over.
    static std::int64_t digitsOfKey(std::string_view key, bool descending) {
        constexpr int kByteBits = 8;
        std::uint64_t ordered = 0;
        for (const char byte : key.substr(0, sizeof ordered)) {
            const auto bits = static_cast<std::uint8_t>(descending ? ~byte : byte);
            ordered = ordered << kByteBits | bits;
        }
        return static_cast<std::int64_t>(ordered ^ std::uint64_t{1} << (sizeof ordered * kByteBits - 1));
    }

private:
    static constexpr int kMostGroups = 12;
    static constexpr std::int64_t kGroupBase = 10000;
    /// Below this another group keeps the digits below 10^18.
    static constexpr std::int64_t kRoomForGroup = 100'000'000'000'000;

    /// A negative number is stored as the complement of its groups, the last of them that is not zero negated.
    std::optional<std::int64_t> negativeDigits(const std::uint8_t* at) const {
        const auto group = [at](std::size_t index) { return loadLittle<std::int16_t>(at + index * kWordBytes); };
        std::size_t last = groups_ - 1;
        while (last > 0 && group(last) == 0) --last;
        std::int64_t digits = 0;
        for (std::size_t i = 0; i < groups_; ++i) {
            const std::int64_t value = (i < last ? -1 : 0) - group(i);
            if (value < 0 || value >= kGroupBase || digits >= kRoomForGroup) return std::nullopt;
            digits = digits * kGroupBase + value;
        }
        return -digits;
    }

    GroupedNumberKey(std::size_t offset, std::size_t groups, bool descending)
        : offset_(offset), groups_(groups), descending_(descending) {}

    std::size_t offset_;
    std::size_t groups_;
    bool descending_;
};

/// Tells whether each record comes after the one before it. Of two neighbours most differ in the first part of the
/// key, so only as many parts are built as decide, and those of a record are kept for its comparison with the next.
class NeighbourOrder {
public:
    explicit NeighbourOrder(const KeyList& keys) : builder_(keys), before_(builder_.partCount()), now_(before_.size()) {
        for (const KeyDescriptor& key : keys.keys) numbers_.push_back(GroupedNumberKey::of(key));
        if (!numbers_.empty()) firstNumber_ = numbers_.front();
    }

    /// Whether `record` does not come before the record of the last call.
    [[gnu::always_inline]] bool follows(RecordView record) {
        // Most neighbours differ in a first part that is a number read from its groups.
        if (firstNumber_ && beforeBuilt_ > 0) {
            const std::optional<std::int64_t> digits = firstNumber_->digits(record);
            if (digits && *digits != before_[0].digits) {
                const bool rises = *digits > before_[0].digits;
                before_[0].digits = *digits;
                beforeBuilt_ = 1;
                if (before_.size() > 1) previous_.assign(record.begin(), record.end());
                return rises != firstNumber_->descending();
            }
        }
        return followsByParts(record);
    }

private:
    bool followsByParts(RecordView record) {
        int order = 0;
        std::size_t built = 0;
        if (!hasBefore_ && !now_.empty()) make(built++, record, now_[0]);
        while (hasBefore_ && order == 0 && built < now_.size()) {
            make(built, record, now_[built]);
            if (built == beforeBuilt_) make(beforeBuilt_++, previous_, before_[built]);
            order = compare(built, before_[built], now_[built]);
            ++built;
        }
        hasBefore_ = true;
        before_.swap(now_);
        beforeBuilt_ = built;
        // The record itself is needed only for the parts of it that are not built yet.
        if (built < now_.size()) previous_.assign(record.begin(), record.end());
        return order <= 0;
    }

    /// A part of the key: its bytes, or for a number in groups its digits.
    struct Part {
        std::string bytes;
        std::int64_t digits = 0;
    };

    void make(std::size_t index, RecordView record, Part& part) {
        const std::optional<GroupedNumberKey>& number = numbers_[index];
        const std::optional<std::int64_t> digits = number ? number->digits(record) : std::nullopt;
        if (digits) {
            part.digits = *digits;
            return;
        }
        builder_.buildPart(index, record, part.bytes);
        if (number) part.digits = GroupedNumberKey::digitsOfKey(part.bytes, number->descending());
    }

    int compare(std::size_t index, const Part& a, const Part& b) const {
        if (!numbers_[index]) return a.bytes.compare(b.bytes);
        const int order = (a.digits > b.digits) - (a.digits < b.digits);
        return numbers_[index]->descending() ? -order : order;
    }

    SortKeyBuilder builder_;
    std::vector<std::optional<GroupedNumberKey>> numbers_;
    std::optional<GroupedNumberKey> firstNumber_;
    std::vector<Part> before_;  ///< the parts of the record before, of which `beforeBuilt_` are built
    std::vector<Part> now_;
    std::size_t beforeBuilt_ = 0;
    Record previous_;
    bool hasBefore_ = false;
};

/// Stops at the first record that is out of order. Nothing after an error.
std::optional<bool> isInOrder(Table& table, const KeyList& keys, bool checksWords, const SortOptions& options) {
    NeighbourOrder order(keys);
    bool ordered = true;
    const bool whole = readWholeTable(
        table,
        checksWords, [&](RecordView record) __attribute__((always_inline)) { return ordered = order.follows(record); });
    if (!whole && ordered) refuseDamagedTable(table, options);
    return aborted() ? std::nullopt : std::optional(ordered);
}

/// The sorted copy, not yet in the table's place.
TablePtr writeSortedCopy(Table& table, const KeyList& keys, bool checksWords, const SortOptions& options) {
    const RelationDefinition& definition = table.definition();
    RecordSorter sorter(keys, table.name(), table.isEnciphered(), options.memoryLimit);
    if (!readWholeTable(table, checksWords, [&](RecordView record) { return sorter.add(record); })) {
        refuseDamagedTable(table, options);
        return nullptr;
    }
    const std::optional<TableHeader> header = table.header();
    TablePtr copy = createTable(table.name(), table.sharedDefinition(), {.successorOf = header ? &*header : nullptr});
    const bool carriesMemos = copy && table.memos() && copy->memos();
    const auto append = [&](Record& record) {
        if (!definition.grouped) record.resize(definition.recordBytes);
        return (!carriesMemos || carryMemoValues(table, *copy, record)) && copy->append(record, Stamping::Keep);
    };
    return copy && sorter.drain(append) ? std::move(copy) : nullptr;
}

std::optional<SortResult> sortOpenTable(Layout& layout, const KeyList& keys, bool checksWords,
                                        const SortOptions& options) {
    Table& table = *layout.table;
    SortResult result{.count = table.count()};
    if (checkStoredKeyOrder(table, keys) == StoredOrder::Current) return result;
    table.silenceCheckWords();
    const std::optional<bool> ordered = isInOrder(table, keys, checksWords, options);
    if (!ordered) return std::nullopt;
    if (*ordered) {
        const bool noted = keys.empty() || storeKeyOrder(table, keys, result.count);
        return noted && table.finish() ? std::optional(result) : std::nullopt;
    }

    if (options.onStart) options.onStart();
    const TablePtr sorted = writeSortedCopy(table, keys, checksWords, options);
    if (!sorted || !storeKeyOrder(*sorted, keys, result.count)) return std::nullopt;
    layout.table.reset();
    result.moved = true;
    return sorted->finish() ? std::optional(result) : std::nullopt;
}

}  // namespace

std::optional<SortResult> sortTableByKeys(Layout& layout, const KeyList& keys, const Settings& settings,
                                          const SortOptions& options) {
    if (layout.index || layout.definition->isIndex || layout.definition->kind == TableKind::Odbc) {
        reportFileErrorByName(layout.index ? layout.index->fileName : layout.fileName, Error::RelationNotSortable);
        return std::nullopt;
    }
    const std::string hostName = toHostName(completeTableName(layout.fileName, *layout.definition));
    const auto before = host::fileInfo(hostName);
    if (!openLayoutTable(layout, OpenMode::Exclusive)) return std::nullopt;

    const OnExit close([&] { layout.table.reset(); });
    // The trees beside the table are held from the start, so that nobody reads or writes through them while their
    // record numbers no longer fit, and are built again once the records have moved.
    const std::string treesName = ownTreesName(layout.table->name());
    std::unique_ptr<MultiIndexFile> trees;
    std::optional<std::vector<IndexKeys>> treeKeys;
    if (!keys.empty() && fileExists(treesName)) {
        // Trees that could not be built again leave the records where they are.
        trees = MultiIndexFile::open(treesName, OpenMode::Exclusive);
        treeKeys = trees ? treeKeysOf(*trees, layout.table->definition()) : std::nullopt;
        if (!treeKeys) return std::nullopt;
    }
    const std::optional<SortResult> result = sortOpenTable(layout, keys, settings.tables.recordCheck != 0, options);
    if (result && result->moved && trees &&
        !(openLayoutTable(layout, OpenMode::Read) &&
          rebuildMultiIndex(*trees, *treeKeys, *layout.table, settings.files))) {
        return std::nullopt;
    }
    if (result && before) host::setWriteTime(hostName, before->written);
    return result;
}

}  // namespace tuvak::inline tables
