#include "forms/form_functions.h"

#include <cstdint>
#include <optional>

#include "forms/form_state.h"
#include "forms/record_display.h"
#include "interp/context.h"
#include "interp/functions.h"
#include "runtime/coded_text.h"
#include "runtime/number.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/query/links/table_chain.h"
#include "tables/variables/data_file_variable.h"

// The form functions work on the form that is current on this thread, which is the one whose field event or check is
// being run.

namespace tuvak::inline forms {
namespace {

using NumberResult = std::optional<NumericValue>;

NumericValue whole(std::int64_t value) { return NumericValue(value); }

std::int64_t fetchWhole(FunctionCall& call) { return number::toInt64(call.fetchNumOperand()); }

/// The group whose record the form shows now; null outside a form.
FormGroup* shownGroup() {
    FormState* form = currentForm();
    return form && !form->groups.empty() && form->group().layout ? &form->group() : nullptr;
}

/// jump(name): the number of the form's field of that name, counted from 1; with "!" in front 20000 more, which the
/// record editor takes as "go to that field". 0 when no field has the name.
NumberResult fieldNumber(FunctionCall& call) {
    constexpr std::int64_t kGoToField = 20000;
    std::string_view name = trim(call.fetchTextOperand());
    const FormGroup* group = shownGroup();
    if (!group) return whole(0);
    const bool goTo = name.starts_with('!');
    if (goTo) name = trim(name.substr(1));
    for (std::size_t place = 0; place < group->screen.fields.size(); ++place) {
        if (!group->layout->definition->sameName(group->screen.fields[place].item.name, name)) continue;
        const auto number = static_cast<std::int64_t>(place + 1);
        return whole(goTo ? number + kGoToField : number);
    }
    return whole(0);
}

/// refr(n): asks the form to draw itself anew when it gets control back.
NumberResult requestRefresh(FunctionCall& call) {
    const std::int64_t request = fetchWhole(call);
    if (FormState* form = currentForm()) form->refreshRequest = static_cast<int>(request + 1);
    return whole(0);
}

/// zvst(): 1 when the record on the screen is no longer the one that was read, or that `move` brought in.
NumberResult recordChanged(FunctionCall& call) {
    if (call.hasOperand()) (void)call.fetchNumOperand();
    const FormGroup* group = shownGroup();
    if (!group) return whole(0);
    const Record& unchanged = currentForm()->unchangedCopy.value_or(group->current.read);
    return whole(group->current.record != unchanged ? 1 : 0);
}

/// The record of a data-file variable that a name gives; an alias stands for the variable that it names.
DataFileVariable* dataFileNamed(std::string_view name) {
    InterpreterContext* context = currentContext();
    Variable* variable = context ? context->variables.findVariable(trim(name)) : nullptr;
    DataFileVariable* data = variable ? asDataFileVariable(*variable) : nullptr;
    if (data && data->owner()) data = asDataFileVariable(*data->owner());
    return data && data->file() ? data : nullptr;
}

/// move(name, direction): with 1 the fields of the data-file variable are copied into the form's record, which then
/// counts as unchanged; with any other direction the form's fields go into the variable's record.
NumberResult moveFields(FunctionCall& call) {
    const std::string name(call.fetchTextOperand());
    const std::int64_t direction = fetchWhole(call);
    FormGroup* group = shownGroup();
    DataFileVariable* data = group ? dataFileNamed(name) : nullptr;
    if (!data) return whole(0);
    if (direction == 1) {
        const auto list = buildChainTransferList(*data->layout(), *group->layout->definition);
        if (list && applyFieldTransferList(group->current.record, data->record(), *list))
            currentForm()->unchangedCopy = group->current.record;
    } else {
        const auto list = buildChainTransferList(*group->layout, *data->layout()->definition);
        if (list) (void)applyFieldTransferList(data->record(), group->current.record, *list);
    }
    return whole(0);
}

/// vst(a, b): changes the keys of the record editor, or stores a value for the form.
void setFormState(FormState& form, std::int64_t which, std::int64_t value) {
    constexpr std::int64_t kProgramValue = 1000;
    constexpr std::int64_t kPositionWords = 1001;
    constexpr std::int64_t kModeByte = 1002;
    constexpr std::int64_t kPlaces = kRecordKeyCount;
    constexpr std::int64_t kPutBack = -1;
    FormKeys& keys = form.keys;
    const auto at = [](std::int64_t place) { return static_cast<std::size_t>(place - 1); };
    if (which == kProgramValue) {
        form.programValue = value;
    } else if (which == kPositionWords) {
        if (value == 1) form.positionWords[1] = form.positionWords[0];
        if (value == 2) form.positionWords[2] = 0;
    } else if (which == kModeByte) {
        // The form is drawn anew at once, while the program goes on.
        form.modeByte = static_cast<int>(value);
        form.refreshRequest = 1;
        if (!form.groups.empty() && form.group().layout) showFormRecord(form.group());
    } else if (which >= 1 && which <= kPlaces) {
        if (value >= 0 && value < kPlaces) {
            keys.roles[at(which)] = static_cast<int>(value);  // the key of this place takes that role; 0 none
        } else if (value == kPutBack) {
            keys.keys[at(which)] = keys.defaults[at(which)];
            keys.roles[at(which)] = static_cast<int>(which);
        } else {
            keys.keys[at(which)] = static_cast<KeyCode>(value);
        }
    } else if (which == 0 && value == kPutBack) {
        keys.keys = keys.defaults;
        for (std::size_t place = 0; place < keys.roles.size(); ++place) keys.roles[place] = static_cast<int>(place + 1);
    } else if (which < 0 && which >= -(kPlaces - 1)) {
        keys.defaults[at(-which)] = static_cast<KeyCode>(value);
    }
}

NumberResult changeFormState(FunctionCall& call) {
    const std::int64_t which = fetchWhole(call);
    const std::int64_t value = fetchWhole(call);
    if (FormState* form = currentForm()) setFormState(*form, which, value);
    return whole(0);
}

}  // namespace

void registerFormFunctions() {
    registerFunction("jump", fieldNumber);
    registerFunction("move", moveFields);
    registerFunction("refr", requestRefresh);
    registerFunction("zvst", recordChanged);
    registerFunction("vst", changeFormState);
}

}  // namespace tuvak::inline forms
