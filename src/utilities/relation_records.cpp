/*
 * Drives the two ends of a utility's record loop over the storage layer. RelationReader takes its
 * record total once at opening and reads up to it; RelationWriter picks between creating and
 * extending a table, and completes it through finishWrittenTable, which utilities that change a
 * table in place call directly.
 */
#include "utilities/relation_records.h"

#include "runtime/run_state.h"
#include "screen/attention.h"
#include "screen/progress.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/open_table.h"

namespace tuvak::inline utilities {

bool RelationReader::open() {
    if (aborted() || (!relation_.table && !openLayoutTable(relation_, OpenMode::Read))) return false;
    table().rewind();
    record_ = newJoinedRecord(relation_);
    // Fixed here, so records appended to the same table during the loop do not prolong it.
    total_ = table().count();
    done_ = 0;
    open_ = true;
    return true;
}

bool RelationReader::next() {
    while (open_ && done_ < total_) {
        if (attentionNeeded()) serveAttention();
        if (aborted() || !wasRead(status_ = readRecordByKey(relation_, record_))) break;
        showProgress(++done_, total_);
        if (!isDeleted() || deleted_ == DeletedRecords::Take) return true;
    }
    return false;
}

void RelationReader::close() {
    // Lets the destructor follow an explicit close without releasing the chain twice.
    if (!open_) return;
    open_ = false;
    releaseLayoutChain(relation_);
    clearProgress();
}

bool RelationWriter::open() {
    if (aborted()) return false;
    // Only the mark "+" probes for an old file; without it the state is Absent and a new table is
    // created.
    const DataFileState state =
        relation_.marks.plus ? probeDataFile(relation_.fileName, *relation_.definition) : DataFileState::Absent;
    return state != DataFileState::Locked &&
           openLayoutTable(relation_, state == DataFileState::Present ? OpenMode::Exclusive : OpenMode::Create);
}

bool RelationWriter::append(Record& record, Stamping stamping) {
    return !aborted() && table().append(record, stamping).has_value();
}

bool RelationWriter::finish() {
    // Moved out first, so that the release of the chain does not take the table along before it is
    // finished. Afterwards table() must not be called.
    const TablePtr table = std::move(relation_.table);
    releaseLayoutChain(relation_);
    return table && finishWrittenTable(*table);
}

bool finishWrittenTable(Table& table) {
    const RecordNumber count = table.count();
    if (!table.finish() || aborted()) return false;
    if (runState().threadNumber == kMainThreadNumber) showRecordCount(table.name(), count);
    return true;
}

}  // namespace tuvak::inline utilities
