#include "forms/record_stepping.h"

#include "runtime/run_state.h"
#include "tables/query/links/table_chain.h"

namespace tuvak::inline forms {
namespace {

/// Reads record `number` when the form may stand on it.
bool standOn(FormGroup& group, RecordNumber number) {
    Record record = group.record;
    const ReadStatus status = group.table().read(number, record);
    if (status == ReadStatus::Deleted && group.option("vm") == 0) return false;
    if (!wasRead(status)) return false;
    if (group.query && !evalRecordConditions(record, *group.query)) return false;
    group.record = std::move(record);
    group.shownRecord = group.record;
    group.currentRecord = number;
    group.recordShown = true;
    return true;
}

/// The nearest record from `from` in steps of `by` on which the form may stand.
StepResult searchFrom(FormGroup& group, RecordNumber from, int by) {
    for (RecordNumber number = from; number >= 1 && number <= group.lastRecord && !aborted(); number += by)
        if (standOn(group, number)) return StepResult::Show;
    return StepResult::Keep;
}

}  // namespace

bool rereadFormRecord(FormGroup& group) {
    Record record = group.record;
    if (!wasRead(group.table().read(group.currentRecord, record))) return false;
    group.record = std::move(record);
    group.shownRecord = group.record;
    return true;
}

void startNewRecord(FormGroup& group) {
    group.record = newJoinedRecord(*group.layout);
    group.shownRecord = group.record;
    group.currentRecord = 0;
    group.recordShown = false;
}

StepResult stepFormRecord(FormState& form, StepMode mode) {
    FormGroup& group = form.group();
    group.lastRecord = group.table().count();
    // A new record stands behind the last one.
    const RecordNumber here = group.recordShown ? group.currentRecord : group.lastRecord + 1;
    switch (mode) {
        case StepMode::Forward: return searchFrom(group, here + 1, 1);
        case StepMode::Backward: return searchFrom(group, here - 1, -1);
        case StepMode::Start: break;
    }
    const RecordNumber start = form.startRecord;
    form.startRecord = 0;
    StepResult result = StepResult::Keep;
    if (start == FormState::kFirstRecord)
        result = searchFrom(group, 1, 1);
    else if (start == FormState::kLastRecord)
        result = searchFrom(group, group.lastRecord, -1);
    else if (start > 0)
        result = searchFrom(group, start, 1);
    return result == StepResult::Show ? result : StepResult::NewRecord;
}

}  // namespace tuvak::inline forms
