/*
 * Runs the selection's program and conditions over a relation's records in one pass, handing those
 * that meet every condition to a callback and counting them in the report state.
 */
#include "utilities/reports/record_walk.h"

#include <algorithm>

#include "print/print_job.h"
#include "runtime/run_state.h"

namespace tuvak::inline utilities {

void forEachSelected(RelationReader& reader, const RecordSelection& selection,
                     const std::function<bool(Record&)>& take) {
    if (!reader.open()) return;
    Record& record = reader.record();
    const auto isMet = [&](const ConditionList& condition) {
        return evalRecordConditions(RecordView(record), condition);
    };
    std::int64_t& count = reportState().recordCount.emplace(0);
    while (reader.next()) {
        if (selection.programFirst) leaveToRunState(runItemProgram(selection.program, record));
        if (!std::ranges::all_of(selection.conditions, isMet)) continue;
        if (!selection.programFirst) leaveToRunState(runItemProgram(selection.program, record));
        // Counted before take runs, so the record that stops the walk is included too.
        ++count;
        if (aborted() || !take(record)) return;
    }
}

}  // namespace tuvak::inline utilities
