#include "utilities/reports/record_walk.h"

#include <algorithm>

#include "runtime/run_state.h"

namespace tuvak::inline utilities {

void forEachSelected(RelationReader& reader, const RecordSelection& selection,
                     const std::function<bool(Record&)>& take) {
    if (!reader.open()) return;
    Record& record = reader.record();
    const auto isMet = [&](const ConditionList& condition) {
        return evalRecordConditions(RecordView(record), condition);
    };
    while (reader.next()) {
        if (selection.programFirst) runItemProgram(selection.program, record);
        if (!std::ranges::all_of(selection.conditions, isMet)) continue;
        if (!selection.programFirst) runItemProgram(selection.program, record);
        if (aborted() || !take(record)) return;
    }
}

}  // namespace tuvak::inline utilities
