#pragma once

#include <cstring>
#include <functional>
#include <memory>

#include "runtime/run_state.h"
#include "screen/attention.h"
#include "tables/query/keys/key_list.h"
#include "tables/query/sort/merge_sorter.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// A stable sort of any number of records. What memory does not hold goes to a work file, which vanishes with the
/// sorter.
class RecordSorter {
public:
    /// The work file is made beside the file `neighbour`; `secret` keeps its content from lying there in the clear.
    /// `keys` must outlive the sorter.
    RecordSorter(const KeyList& keys, std::string_view neighbour, bool secret,
                 std::size_t memoryLimit = MergeSorter::kDefaultMemory);

    /// False after a file error.
    [[nodiscard]] bool add(RecordView record) {
        char* const key = sorter_.add(textOf(record));
        if (key) keys_.build(record, key);
        return key != nullptr;
    }
    /// Hands out the records in their order to `consume(Record&)` until it answers false.
    template <typename Consume>
    [[nodiscard]] bool drain(const Consume& consume) {
        Record record;
        return sorter_.drain([&](std::string_view payload) {
            if (attentionNeeded()) serveAttention();
            // The records of a table are of one size, as a rule: the one before has room for the next.
            if (record.size() != payload.size()) record.resize(payload.size());
            std::memcpy(record.data(), payload.data(), payload.size());
            return !aborted() && consume(record);
        });
    }

private:
    SortKeyBuilder keys_;
    std::unique_ptr<SortSpill> spill_;
    MergeSorter sorter_;
};

/// The progress bar of a pass through a table. It moves by whole percents, so it is shown anew a thousand times in
/// a pass, not for each record.
class PassProgress {
public:
    explicit PassProgress(RecordNumber total);
    ~PassProgress();
    PassProgress(const PassProgress&) = delete;
    PassProgress& operator=(const PassProgress&) = delete;

    void show(RecordNumber done) {
        if (done >= next_) showNow(done);
    }

private:
    void showNow(RecordNumber done);

    RecordNumber total_;
    RecordNumber every_;
    RecordNumber next_;
};

/// Reads a table from its start, showing the progress, until `visit(ReadStatus, RecordView)` answers false. True when
/// it got to the end. The records that the table holds read ahead are looked at where they lie.
template <typename Visit>
[[nodiscard]] bool forEachRecord(Table& table, const Visit& visit) {
    const RelationDefinition& fields = table.definition();
    const std::size_t length = fields.recordBytes;
    PassProgress progress(table.count());
    Record record;
    table.rewind();
    const TablePass pass(table);
    for (RecordNumber done = 1;;) {
        if (attentionNeeded()) serveAttention();
        const RecordView held = table.heldRecords();
        for (std::size_t at = 0; at < held.size(); at += length, ++done) {
            const RecordView one = held.subspan(at, length);
            table.passHeld();
            if (!visit(fields.isDeleted(one) ? ReadStatus::Deleted : ReadStatus::Live, one) || aborted()) return false;
            progress.show(done);
        }
        if (!held.empty()) continue;
        const ReadStatus status = table.step(Step::Next, record);
        if (!wasRead(status)) return status == ReadStatus::End;
        if (!visit(status, RecordView(record)) || aborted()) return false;
        progress.show(done++);
    }
}

}  // namespace tuvak::inline tables
