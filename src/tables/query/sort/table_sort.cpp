#include "tables/query/sort/table_sort.h"

#include <string>
#include <vector>

#include "host/file_system.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/query/keys/key_order.h"
#include "tables/query/sort/record_sorter.h"
#include "tables/storage/open_table.h"
#include "tables/storage/record_seal.h"

namespace tuvak::inline tables {
namespace {

/// Reads the used part of every record, and at the end checks the sum of their check words against the header's.
template <typename Visit>
[[nodiscard]] bool readWholeTable(Table& table, const Visit& visit) {
    const RelationDefinition& definition = table.definition();
    const std::optional<TableHeader> header = table.header();
    const bool summed = header && settings().tables.recordCheck != 0;
    const bool counted = hasCounterItem(definition);
    std::uint16_t sum = 0;
    const bool whole = forEachRecord(table, [&](ReadStatus, Record& record) {
        if (summed && counted) clearCounterItem(record, definition);
        if (summed) sum += storedCheckWord(record, definition, header->checkedWords);
        return visit(RecordView(record).first(definition.usedBytes(record)));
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

/// Tells whether each record comes after the one before it. Of two neighbours most differ in the first part of the
/// key, so only as many parts are built as decide, and those of a record are kept for its comparison with the next.
class NeighbourOrder {
public:
    explicit NeighbourOrder(const KeyList& keys)
        : builder_(keys), before_(builder_.partCount()), now_(before_.size()) {}

    /// Whether `record` does not come before the record of the last call.
    bool follows(RecordView record) {
        int order = 0;
        std::size_t built = 0;
        if (!hasBefore_ && !now_.empty()) builder_.buildPart(built++, record, now_[0]);
        while (hasBefore_ && order == 0 && built < now_.size()) {
            builder_.buildPart(built, record, now_[built]);
            if (built == beforeBuilt_) builder_.buildPart(beforeBuilt_++, previous_, before_[built]);
            order = before_[built].compare(now_[built]);
            ++built;
        }
        hasBefore_ = true;
        before_.swap(now_);
        beforeBuilt_ = built;
        // The record itself is needed only for the parts of it that are not built yet.
        if (built < now_.size()) previous_.assign(record.begin(), record.end());
        return order <= 0;
    }

private:
    SortKeyBuilder builder_;
    std::vector<std::string> before_;  ///< the parts of the record before, of which `beforeBuilt_` are built
    std::vector<std::string> now_;
    std::size_t beforeBuilt_ = 0;
    Record previous_;
    bool hasBefore_ = false;
};

/// Stops at the first record that is out of order. Nothing after an error.
std::optional<bool> isInOrder(Table& table, const KeyList& keys, const SortOptions& options) {
    NeighbourOrder order(keys);
    bool ordered = true;
    const bool whole = readWholeTable(table, [&](RecordView record) { return ordered = order.follows(record); });
    if (!whole && ordered) refuseDamagedTable(table, options);
    return aborted() ? std::nullopt : std::optional(ordered);
}

/// The sorted copy, not yet in the table's place.
TablePtr writeSortedCopy(Table& table, const KeyList& keys, const SortOptions& options) {
    const RelationDefinition& definition = table.definition();
    RecordSorter sorter(keys, table.name(), table.isEnciphered(), options.memoryLimit);
    if (!readWholeTable(table, [&](RecordView record) { return sorter.add(record); })) {
        refuseDamagedTable(table, options);
        return nullptr;
    }
    const std::optional<TableHeader> header = table.header();
    TablePtr copy = createTable(table.name(), table.sharedDefinition(), {.successorOf = header ? &*header : nullptr});
    const auto append = [&](Record& record) {
        if (!definition.grouped) record.resize(definition.recordBytes);
        return carryMemoValues(table, *copy, record) && copy->append(record, Stamping::Keep);
    };
    return copy && sorter.drain(append) ? std::move(copy) : nullptr;
}

std::optional<SortResult> sortOpenTable(Layout& layout, const KeyList& keys, const SortOptions& options) {
    Table& table = *layout.table;
    SortResult result{.count = table.count()};
    if (checkStoredKeyOrder(table, keys) == StoredOrder::Current) return result;
    table.silenceCheckWords();
    const std::optional<bool> ordered = isInOrder(table, keys, options);
    if (!ordered) return std::nullopt;
    if (*ordered) {
        const bool noted = keys.empty() || storeKeyOrder(table, keys, result.count);
        return noted && table.finish() ? std::optional(result) : std::nullopt;
    }

    if (options.onStart) options.onStart();
    const TablePtr sorted = writeSortedCopy(table, keys, options);
    if (!sorted || !storeKeyOrder(*sorted, keys, result.count)) return std::nullopt;
    layout.table.reset();
    result.moved = true;
    return sorted->finish() ? std::optional(result) : std::nullopt;
}

}  // namespace

std::optional<SortResult> sortTableByKeys(Layout& layout, const KeyList& keys, const SortOptions& options) {
    if (layout.index || layout.definition->isIndex || layout.definition->kind == TableKind::Odbc) {
        reportFileErrorByName(layout.index ? layout.index->fileName : layout.fileName, Error::RelationNotSortable);
        return std::nullopt;
    }
    const std::string hostName = toHostName(completeTableName(layout.fileName, *layout.definition));
    const auto before = host::fileInfo(hostName);
    if (!openLayoutTable(layout, OpenMode::Exclusive)) return std::nullopt;

    const OnExit close([&] { layout.table.reset(); });
    const std::optional<SortResult> result = sortOpenTable(layout, keys, options);
    if (result && before) host::setWriteTime(hostName, before->written);
    return result;
}

}  // namespace tuvak::inline tables
