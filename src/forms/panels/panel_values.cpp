/*
 * Moves values between the controls of a panel and the program variables that hold them, and runs
 * the panel's statement texts. prepareControlVariable comes first, so that a variable of the
 * needed kind exists; after that loadControlValue turns the variable into field text and
 * storeControlValue parses edited text back into it. These work on the variable named by the
 * control and keep no state of their own, so a change the program makes shows at the next load.
 * The protocol functions at the end read and write system variables through the same context.
 */
#include "forms/panels/panel_values.h"

#include <algorithm>

#include "forms/panels/record_lists.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/variable_objects.h"
#include "interp/variables.h"
#include "runtime/coded_text.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/values/text_values.h"
#include "tables/values/value_text.h"

namespace tuvak::inline panels {
namespace {

constexpr int kMostDigits = 18;

// The kinds not listed, Record and None among them, fall to Table, so a record control's own
// variable is expected to be a table.
VariableKind variableKindOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::Flag: return VariableKind::Flag;
        case ValueKind::Text: return VariableKind::Text;
        case ValueKind::Number: return VariableKind::Number;
        case ValueKind::MemoryFile: return VariableKind::MemoryFile;
        default: return VariableKind::Table;
    }
}

/// Variables and the values of items count dates from 1830 and periods from 1840 alike, so neither is shifted.
ItemDescriptor dateItemOf(const PanelControl& control) {
    ItemDescriptor item;
    // Anything but a DateField becomes a period, so call this only for date and period fields, as
    // the switch branches below do.
    item.type = control.type == ControlType::DateField ? ItemType::Date : ItemType::Period;
    item.length = 2;
    item.display.widthCode = static_cast<std::int16_t>(control.fieldLength);
    return item;
}

// Pads with blanks or cuts at the end: "abc" becomes "abc  " for length 5 and "ab" for length 2. A
// negative length counts as 0, since the cast alone would turn it into a huge size.
std::string fitted(std::string text, int length) {
    text.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
    return text;
}

/// The state characters of check boxes as the declaration gives them.
std::string declaredStates(const PanelControl& control) {
    // One character per item in declaration order: three items with only the second on give "010".
    std::string states;
    for (const GroupItem& item : control.items) states += item.on ? '1' : '0';
    return states;
}

// Counts from 1: if the third item is the first one marked on, the offset 2 gives 3. With no item
// marked, or no items, the answer is 1.
int declaredChoice(const PanelControl& control) {
    const auto chosen = std::ranges::find_if(control.items, &GroupItem::on);
    return chosen == control.items.end() ? 1 : static_cast<int>(chosen - control.items.begin()) + 1;
}

Value initialValue(const ScreenSettings& screen, const PanelControl& control) {
    switch (control.type) {
        case ControlType::Button: return false;
        case ControlType::RadioGroup: return number::fromInt(declaredChoice(control));
        case ControlType::CheckBoxes: return declaredStates(control);
        case ControlType::TextField: return std::string(static_cast<std::size_t>(control.fieldLength), ' ');
        case ControlType::Choice:
            return control.items.empty() ? std::string() : choiceItemValue(screen, control.items.front().caption);
        case ControlType::OutputWindow: return std::string();
        default: return number::fromInt(0);
    }
}

}  // namespace

// A null result covers three cases alike: no name, no such variable, or one of the wrong kind.
// Callers therefore treat a wrong kind as missing and need not check it before reading the
// matching member.
Variable* controlVariable(InterpreterContext& context, const PanelControl& control) {
    if (control.variable.empty()) return nullptr;
    Variable* variable = context.variables.findVariable(control.variable);
    if (!variable || variable->kind != variableKindOf(valueKindOf(control.type))) return nullptr;
    return variable;
}

bool prepareControlVariable(InterpreterContext& context, PanelControl& control) {
    const ValueKind kind = valueKindOf(control.type);
    // A control without a variable has nothing to prepare, which counts as success. This also
    // skips the record binding below.
    if (control.variable.empty() || kind == ValueKind::None) return true;
    Variable* variable = controlVariable(context, control);
    if (kind == ValueKind::Record || control.type == ControlType::PictureSlot) {
        // These show what exists: a missing variable is an error.
        if (!context.variables.findVariable(kind == ValueKind::Record ? control.table : control.variable)) {
            leaveToRunState(fail(Error::BadSlotLength));
            return false;
        }
        return kind != ValueKind::Record || bindRecordList(context, control);
    }
    if (kind == ValueKind::MemoryFile) {
        // An existing memory file keeps its content; a new empty one replaces only a missing
        // variable or one of another kind.
        if (!variable) {
            context.variables.assignObject(context.variables.intern(control.variable), VariableKind::MemoryFile,
                                           std::make_unique<MemoryFile>());
        }
        return !context.aborted();
    }
    // A variable of the right kind keeps its value, so the panel opens with what the program put
    // there. A button is the exception: it is set back to false each time, so an earlier true does
    // not carry over.
    if (!variable || control.type == ControlType::Button) {
        return context.variables.assignVariable(control.variable, initialValue(context.settings().screen, control));
    }
    return true;
}

int numberOf(InterpreterContext& context, const PanelControl& control) {
    const Variable* variable = controlVariable(context, control);
    // The kind is tested again because controlVariable matches the kind the control needs, which
    // may be text.
    return variable && variable->kind == VariableKind::Number ? number::toInt(variable->number) : 0;
}

std::string textOf(InterpreterContext& context, const PanelControl& control) {
    const Variable* variable = controlVariable(context, control);
    return variable && variable->kind == VariableKind::Text ? variable->text : std::string();
}

bool assignNumber(InterpreterContext& context, const PanelControl& control, int value) {
    return context.variables.assignVariable(control.variable, number::fromInt(value));
}

bool assignText(InterpreterContext& context, const PanelControl& control, std::string_view text) {
    return context.variables.assignVariable(control.variable, std::string(text));
}

std::string choiceItemValue(const ScreenSettings& screen, std::string_view caption) {
    std::string value(caption);
    // With choice lists on, "Sa&ve" gives "Save"; otherwise the caption is returned unchanged.
    // Comparisons and stored values must both go through here, or an item would not be recognised
    // again.
    if (screen.choiceLists) std::erase(value, '&');
    return value;
}

std::string currentChoice(InterpreterContext& context, const PanelControl& control) {
    const std::string text = textOf(context, control);
    // Stored choices can carry the padding that loadControlValue adds, so trailing blanks are
    // dropped before comparing. The view points into text, which must outlive it.
    const std::string_view value = trimRight(text);
    const ScreenSettings& screen = context.settings().screen;
    const auto listed = std::ranges::find_if(
        control.items, [&](const GroupItem& item) { return choiceItemValue(screen, item.caption) == value; });
    // With items "Red" and "Blue" and a variable holding "Green", a typable control keeps "Green"
    // and any other shows "Red". The variable itself is not changed here.
    if (listed != control.items.end() || control.items.empty() || control.typable) return std::string(value);
    return choiceItemValue(screen, control.items.front().caption);
}

std::string loadControlValue(InterpreterContext& context, const PanelControl& control) {
    const Variable* variable = controlVariable(context, control);
    switch (control.type) {
        case ControlType::TextField: return fitted(variable ? variable->text : std::string(), control.fieldLength);
        case ControlType::Choice: return fitted(currentChoice(context, control), control.fieldLength);
        case ControlType::RecordChoice:
        case ControlType::RecordList: return recordListLine(context, control);
        case ControlType::NumberField: {
            const NumericValue value = variable ? variable->number : NumericValue{};
            return fitted(
                number::digitsOut(number::withDecimals(value, control.decimals), control.fieldLength, control.decimals),
                control.fieldLength);
        }
        case ControlType::DateField:
        case ControlType::PeriodField: {
            const std::int64_t code = variable ? number::toInt64(variable->number) : 0;
            // Zero stands for an empty date or period and shows as blanks; storeControlValue
            // writes 0 for blank text, so the two agree.
            if (code == 0) return fitted({}, control.fieldLength);
            return fitted(formatItemValue(dateItemOf(control), number::fromInt(code)), control.fieldLength);
        }
        default: return {};
    }
}

// True means that no error occurred, not that the text was stored: unreadable input and control
// types without a branch here also return true. To show the value that was kept, load the control
// again.
bool storeControlValue(InterpreterContext& context, const PanelControl& control, std::string_view text) {
    switch (control.type) {
        case ControlType::TextField:
        case ControlType::Choice: return assignText(context, control, text);
        case ControlType::NumberField: {
            // Blank input is not a fault: it stores the same default number that loadControlValue
            // uses when the variable is missing.
            if (trim(text).empty())
                return context.variables.assignVariable(control.variable, number::withDecimals({}, control.decimals));
            const TypedNumber typed = numberCheck(trim(text), kMostDigits, control.decimals);
            if (typed.fault != TypedNumber::Fault::None) return true;
            return context.variables.assignVariable(control.variable,
                                                    number::withDecimals(typed.value, control.decimals));
        }
        case ControlType::DateField:
        case ControlType::PeriodField: {
            if (trim(text).empty()) return context.variables.assignVariable(control.variable, number::fromInt(0));
            const auto value = textToFieldValue(dateItemOf(control), trim(text));
            if (!value) return true;
            return context.variables.assignVariable(control.variable, *value);
        }
        default: return true;
    }
}

Protocol readProtocol(InterpreterContext& context) {
    Variables& variables = context.variables;
    // The values fill Protocol by position, so their order must follow its members: state, step,
    // answer. The result is a snapshot that later setter calls do not update.
    return {number::toInt(variables.system(SystemVariable::Stav).number),
            number::toInt(variables.system(SystemVariable::Poc1).number),
            number::toInt(variables.system(SystemVariable::Exstat).number)};
}

void setState(InterpreterContext& context, int state) { context.variables.setNumber(SystemVariable::Stav, state); }
void setStep(InterpreterContext& context, int step) { context.variables.setNumber(SystemVariable::Poc1, step); }
void setAnswer(InterpreterContext& context, int answer) { context.variables.setNumber(SystemVariable::Exstat, answer); }
// Unlike the three setters above, this writes a variable that readProtocol does not return.
void setEndingKey(InterpreterContext& context, int key) { context.variables.setNumber(SystemVariable::Filerr, key); }

bool runControlText(InterpreterContext& context, std::string_view text) {
    const std::string_view statement = trim(text);
    // Even an empty text reports false if the context was already aborted.
    if (statement.empty()) return !context.aborted();
    if (statement.front() != '(') return runWithSavedContext(context, statement);
    // Loading the expression overwrites the context's current line, so the caller's line is held
    // for the length of this scope.
    const ScopedValue interrupted(context.line, context.line);
    context.line.load(statement);
    // The expression's value is dropped; what counts is that it produced one and that the context
    // was not aborted meanwhile.
    return evalExpression(context).has_value() && !context.aborted();
}

}  // namespace tuvak::inline panels
