/*
 * Finds the records of linked tables for a master record and copies each into the joined record at
 * its layout's `shift`. The chain is fetched from front to end, because a later link may take its
 * key from a record fetched for an earlier one. The table's position and `LayoutLink::fetched`
 * carry the state over to a following `LinkFetch::Next`.
 */
#include "tables/query/links/linked_records.h"

#include <algorithm>

#include "runtime/run_state.h"
#include "tables/query/index/indexed_table.h"

namespace tuvak::inline tables {
namespace {

/// Moves the table on to the next record that is not deleted and has the keys of `wanted`.
ReadStatus stepToKey(Table& table, const LayoutLink& link, RecordView wanted, Record& found) {
    const bool indexed = asIndexed(table) != nullptr;
    for (;;) {
        const ReadStatus status = table.step(Step::Next, found);
        if (!wasRead(status)) return status;
        const int order = compareRecordKeys(found, wanted, link.mapping.keys);
        if (order == 0 && status == ReadStatus::Live) return status;
        // Smaller keys and deleted records with the right key are passed over. Without a sorted
        // prefix a larger key proves nothing, so the scan goes on.
        if (order <= 0 || link.sortedRecords == 0) continue;
        if (indexed) return ReadStatus::End;
        // A larger key rules out only the rest of the sorted prefix. With 100 sorted records,
        // position 40 moves to 100, while position 120 stays as it is.
        table.setCurrent(std::max(table.current(), link.sortedRecords));
    }
}

ReadStatus findLinkedRecord(Table& table, const LayoutLink& link, RecordView master, LinkFetch which, Record& found) {
    Record wanted = table.definition().newRecord();
    if (!applyFieldMapping(wanted, master, link.mapping) || (which == LinkFetch::Next && link.fetched == 0))
        return ReadStatus::End;
    // `Next` goes on from the table's current position, so nothing else may move the table in
    // between.
    if (which == LinkFetch::First) {
        table.rewind();
        const auto reached = [&](RecordView record) {
            return compareRecordKeys(record, wanted, link.mapping.keys) >= 0;
        };
        if (link.sortedRecords > 0 && !bisectTable(table, link.sortedRecords, reached, Direction::Forward, found)) {
            return ReadStatus::Failed;
        }
    }
    return stepToKey(table, link, wanted, found);
}

}  // namespace

ReadStatus fetchLayoutRecord(Layout& layout, Record& record, LinkFetch which) {
    if (!layout.link || !layout.table) return ReadStatus::End;
    LayoutLink& link = *layout.link;
    const auto length = static_cast<std::size_t>(layout.definition->recordBytes);
    if (record.size() < layout.shift + length) record.resize(layout.shift + length);

    Record found;
    const ReadStatus status =
        findLinkedRecord(*layout.table, link, RecordView(record).subspan(link.base), which, found);
    // With 0 here a later `Next` answers `End` at once.
    link.fetched = wasRead(status) ? layout.table->current() : 0;
    if (!wasRead(status)) found = layout.definition->newRecord();
    std::copy_n(found.begin(), length, record.begin() + layout.shift);
    return aborted() ? ReadStatus::Failed : status;
}

bool fetchLinkedChain(Layout& first, Record& record) {
    for (Layout* layout = first.next.get(); layout; layout = layout->next.get()) {
        if (fetchLayoutRecord(*layout, record) == ReadStatus::Failed) return false;
    }
    return true;
}

ReadStatus advanceGroupIteration(Layout& first, Record& record) {
    if (!first.next) return ReadStatus::End;
    Layout& link = *first.next;
    // With two matches in the first link and three in the second for each, the calls after 1/1
    // give 1/2, 1/3, 2/1. Once the inner links answer `End`, this one steps on and those behind it
    // start again from their first match.
    if (const ReadStatus inner = advanceGroupIteration(link, record); inner != ReadStatus::End) return inner;
    const ReadStatus status = fetchLayoutRecord(link, record, LinkFetch::Next);
    return wasRead(status) && !fetchLinkedChain(link, record) ? ReadStatus::Failed : status;
}

ReadStatus readRecordByKey(Layout& first, Record& record, Step step) {
    const ReadStatus status = first.table->step(step, record);
    return wasRead(status) && !fetchLinkedChain(first, record) ? ReadStatus::Failed : status;
}

bool hasWriteBackLinks(const Layout& first) {
    for (const Layout* layout = first.next.get(); layout; layout = layout->next.get()) {
        if (layout->link && layout->marks.writeBack) return true;
    }
    return false;
}

}  // namespace tuvak::inline tables
