#include "forms/form_groups.h"

#include <algorithm>

#include "forms/form_table_list.h"
#include "forms/named_structures.h"
#include "forms/record_display.h"
#include "forms/record_stepping.h"
#include "interp/context.h"
#include "runtime/error_report.h"
#include "runtime/number.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "tables/query/links/table_chain.h"

namespace tuvak::inline forms {
namespace {

/// The record a group starts on: option `na` of the first group, the first record of the others.
void setStartRecord(FormState& form, std::size_t index) {
    if (index == 0) return;
    const int start = form.groups[index].option(FormOption::StartRecord);
    form.startRecord = start != 0 ? start - 4 : FormState::kFirstRecord;
}

/// Sets the current group on its first record, or on a new one when it has none that it may show.
void enterFirstTime(FormState& form) {
    FormGroup& group = form.group();
    setStartRecord(form, form.current);
    if (stepFormRecord(form, StepMode::Start) == StepResult::NewRecord) startNewRecord(group);
    group.field = 0;
    group.entered = true;
    noteGroupRecord(form);
}

/// Shows the record that another group handed over, when the group may show it.
bool showHandedRecord(FormState& form) {
    const std::optional<RecordNumber> handed = takeHandedRecord(form, form.current);
    if (!handed) return false;
    FormGroup& group = form.group();
    group.current.lastNumber = group.table().count();
    Record record = group.current.record;
    if (!readShownRecord(group, *handed, record)) return false;
    group.current.record = std::move(record);
    group.current.read = group.current.record;
    group.current.number = *handed;
    group.current.stored = true;
    group.field = 0;
    return true;
}

/// Draws a group's record; "$dp" tells the print formats whether it is the current one.
void showGroup(FormGroup& group, bool current) {
    if (InterpreterContext* context = currentContext())
        leaveToRunState(context->variables.assignVariable("$dp", Value(number::fromInt(current ? 1 : 0))));
    drawFormGroup(group);
}

}  // namespace

std::size_t neighbourGroup(const FormState& form, int by) {
    const auto count = static_cast<std::ptrdiff_t>(form.groups.size());
    const auto place = (static_cast<std::ptrdiff_t>(form.current) + by) % count;
    return static_cast<std::size_t>(place < 0 ? place + count : place);
}

void prepareFormGroups(InterpreterContext& context, FormState& form) {
    // Only what the program asks for while the form runs is a request to redraw it.
    context.settings().screen.formRefresh = 0;
    const RecordNumber firstStart = form.startRecord;
    for (std::size_t index = form.groups.size(); index-- > 0;) {
        form.current = index;
        if (index == 0) form.startRecord = firstStart;
        enterFirstTime(form);
    }
    followMasterRecords(form);
    if (form.groups.size() > 1) context.variables.setNumber(SystemVariable::Form, 1);
}

void followMasterRecords(FormState& form) {
    for (std::size_t index = 1; index < form.groups.size(); ++index) {
        FormGroup& group = form.groups[index];
        if (!group.selection.masterKeys) continue;
        Record probe = newJoinedRecord(*group.layout);
        // A value that no key can hold leaves the keys cleared, and no record but a new one belongs to the record.
        (void)applyFieldMapping(RecordRef(probe), RecordView(form.groups[index - 1].current.record),
                                *group.selection.masterKeys);
        if (group.selection.masterProbe == probe) continue;
        group.selection.masterProbe = std::move(probe);
        const ScopedValue current(form.current, index);
        form.startRecord = FormState::kFirstRecord;
        if (stepFormRecord(form, StepMode::Start) != StepResult::Show) startNewRecord(group);
        group.field = 0;
        group.entered = true;
        noteGroupRecord(form);
    }
}

void switchFormGroup(InterpreterContext& context, FormState& form, std::optional<std::size_t> requested) {
    (void)copyNamedFields(form, form.current, FieldCopy::ToVariables);
    const std::size_t index = requested.value_or(neighbourGroup(form, 1));
    if (requested) {
        const auto left = std::ranges::find(form.groupOrder, form.current);
        if (left != form.groupOrder.end()) std::rotate(form.groupOrder.begin(), left, left + 1);
    }
    form.current = index;
    if (!form.group().entered)
        enterFirstTime(form);
    else if (!showHandedRecord(form))
        (void)copyNamedFields(form, form.current, FieldCopy::FromVariables);
    syncFormRecordCopies(form);
    context.variables.setNumber(SystemVariable::Form, static_cast<std::int64_t>(index) + 1);
}

void noteGroupRecord(FormState& form) {
    const FormGroup& group = form.group();
    setFormTableRecord(form, form.current, group.current.stored ? group.current.number : 0);
}

void showWholeForm(FormState& form) {
    clearTextWindow();
    for (std::size_t index = 0; index < form.groups.size(); ++index)
        if (index != form.current) showGroup(form.groups[index], false);
    showGroup(form.group(), true);
}

void showGroupUntilKey(FormState& form, std::size_t index) {
    if (index >= form.groups.size() || index == form.current || !form.groups[index].entered) {
        beep();
        return;
    }
    clearTextWindow();
    showGroup(form.groups[index], true);
    (void)getKey();
    showWholeForm(form);
}

void redrawFormGroups(FormState& form, int mode) {
    if (mode < 0) {
        showGroup(form.group(), true);
        return;
    }
    const ScopedValue current(form.current, form.current);
    // From group g on, the groups that show variables' records take them as the program left them.
    constexpr int kFromGroup = 2;
    const auto first = static_cast<std::size_t>(std::max(mode - kFromGroup, 0));
    for (std::size_t index = 0; index < form.groups.size(); ++index) {
        FormGroup& group = form.groups[index];
        if (!group.entered) continue;
        form.current = index;
        const bool fromVariable = mode >= kFromGroup && index >= first &&
                                  copyNamedFields(form, index, FieldCopy::FromVariables) > 0 &&
                                  !group.structureName.empty();
        if (!fromVariable && (!group.current.stored || !rereadFormRecord(group))) continue;
        noteFormTableRecord(form, index, group.current.stored ? group.current.number : 0);
    }
    showWholeForm(form);
}

void redrawWhenAsked(ScreenSettings& screen, FormState& form) {
    int& asked = screen.formRefresh;
    if (asked == 0) return;
    const int mode = asked;
    asked = 0;
    redrawFormGroups(form, mode);
}

}  // namespace tuvak::inline forms
