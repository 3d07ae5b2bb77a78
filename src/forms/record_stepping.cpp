#include "forms/record_stepping.h"

#include "runtime/run_state.h"
#include "tables/query/links/table_chain.h"

namespace tuvak::inline forms {
namespace {

/// Further down than any window reaches; the display brings it up to the last block.
constexpr int kLastBlock = 1 << 16;

/// Reads record `number` when the form may stand on it.
bool standOn(FormGroup& group, RecordNumber number) {
    Record record = group.record;
    if (!readShownRecord(group, number, record)) return false;
    group.record = std::move(record);
    group.shownRecord = group.record;
    group.currentRecord = number;
    group.recordShown = true;
    return true;
}

/// A step by one record moves the current block by one, as far as the window reaches; the refresh scrolls the rest.
StepResult moveBlock(FormGroup& group, StepResult result, int by) {
    if (result == StepResult::Show) group.block = std::max(group.block + by, 0);
    return result;
}

/// The nearest record from `from` in steps of `by` on which the form may stand.
StepResult searchFrom(FormGroup& group, RecordNumber from, int by) {
    for (RecordNumber number = from; number >= 1 && number <= group.lastRecord && !aborted(); number += by)
        if (standOn(group, number)) return StepResult::Show;
    return StepResult::Keep;
}

}  // namespace

bool readShownRecord(FormGroup& group, RecordNumber number, Record& record) {
    if (number < 1 || number > group.lastRecord) return false;
    const ReadStatus status = group.table().read(number, record);
    if (status == ReadStatus::Deleted && group.option(FormOption::DeletedColour) == 0) return false;
    if (!wasRead(status)) return false;
    if (!group.selectionProgram.empty() && !runItemProgram(group.selectionProgram, record)) return false;
    if (group.query && !evalRecordConditions(record, *group.query)) return false;
    if (!meetsKeyQuery(group, record)) return false;
    if (!belongsToMaster(group, record)) return false;
    return meetsSelection(group, record);
}

bool belongsToMaster(const FormGroup& group, RecordView record) {
    if (!group.masterKeys || !group.masterProbe) return true;
    return compareRecordKeys(record, RecordView(*group.masterProbe), group.masterKeys->keys) == 0;
}

bool meetsKeyQuery(const FormGroup& group, RecordView record) {
    if (!group.queryKeys || !group.keyQuery) return true;
    for (std::size_t place = 0; place < group.queryKeys->size(); ++place) {
        if (place >= group.keyQueryGiven.size() || !group.keyQueryGiven[place]) continue;
        if (compareRecordKey(record, RecordView(*group.keyQuery), group.queryKeys->keys[place]) != 0) return false;
    }
    return true;
}

bool meetsSelection(const FormGroup& group, RecordView record) {
    return !group.selection || evalRecordConditions(record, *group.selection);
}

std::optional<RecordNumber> neighbourRecord(FormGroup& group, RecordNumber from, int by, Record& record) {
    for (RecordNumber number = from + by; number >= 1 && number <= group.lastRecord && !aborted(); number += by)
        if (readShownRecord(group, number, record)) return number;
    return std::nullopt;
}

bool rereadFormRecord(FormGroup& group) {
    Record record = group.record;
    if (!wasRead(group.table().read(group.currentRecord, record))) return false;
    group.record = std::move(record);
    group.shownRecord = group.record;
    return true;
}

void startNewRecord(FormGroup& group) {
    // A record of a group linked to the one before starts with the keys that tie it to that group's record.
    group.record = group.masterProbe && group.masterKeys ? *group.masterProbe : newJoinedRecord(*group.layout);
    group.shownRecord = group.record;
    group.currentRecord = 0;
    group.recordShown = false;
    group.block = kLastBlock;
}

StepResult stepFormRecord(FormState& form, StepMode mode) {
    FormGroup& group = form.group();
    group.lastRecord = group.table().count();
    // A new record stands behind the last one.
    const RecordNumber here = group.recordShown ? group.currentRecord : group.lastRecord + 1;
    switch (mode) {
        case StepMode::Forward: return moveBlock(group, searchFrom(group, here + 1, 1), 1);
        case StepMode::Backward: return moveBlock(group, searchFrom(group, here - 1, -1), -1);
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
