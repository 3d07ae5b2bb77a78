#include "forms/condition_entry.h"

#include "forms/record_display.h"
#include "forms/record_stepping.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "runtime/error_report.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/line_editor.h"
#include "screen/text_window.h"
#include "tables/query/fields/field_names.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline forms {
namespace {

constexpr int kConditionPrompt = 125;
constexpr int kNotFoundMessage = 69;
constexpr std::size_t kLongestCondition = 256;
constexpr char kEscapeCharacter = '\x1b';

/// The names of the fields, then the prompt, above the last row of the form's window, so that the end of the input
/// does not scroll the form; the typed line.
std::string readConditionLine(const FormGroup& group) {
    TextWindow& window = currentTextWindow();
    const int rows = std::max(windowRows(), 3);
    OutputLine names;
    printLayoutNames(names, *group.layout->definition);
    winWriteAt(fieldPosition({rows - 2, 1}), std::nullopt, names.text());
    const Prompt prompt = findPrompt(kConditionPrompt).value_or(Prompt{});
    const Point end = winWriteAt(fieldPosition({rows - 1, 1}), std::nullopt, msgTextPadded(prompt.text));
    window.cursor = end;
    return readInputLine(kLongestCondition);
}

void publishCondition(InterpreterContext& context, std::string_view text) {
    std::string value(text);
    value.resize(std::max(value.size(), kLongestCondition), ' ');
    context.variables.setText(SystemVariable::Vstpod, value);
}

}  // namespace

StepResult enterRecordCondition(InterpreterContext& context, FormState& form) {
    FormGroup& group = form.group();
    const FieldScope scope(*group.layout);
    for (;;) {
        const std::string line = readConditionLine(group);
        if (aborted()) return StepResult::Keep;
        if (line.starts_with(kEscapeCharacter)) return StepResult::Keep;
        ArgumentScanner text(line);
        std::optional<ConditionList> condition = evalConditionClean(text, scope);
        if (!condition) {
            const RunStatus status = runState().status;
            if (status != RunStatus::Error && status != RunStatus::SystemError) return StepResult::Keep;
            runState().status = RunStatus::Running;  // the user corrects it
            continue;
        }
        publishCondition(context, line);
        std::optional<ConditionList> previous = std::move(group.query);
        const Record shown = group.record;
        const RecordNumber current = group.currentRecord;
        const bool stored = group.recordShown;
        group.query = std::move(condition);
        form.startRecord = FormState::kFirstRecord;
        if (stepFormRecord(form, StepMode::Start) == StepResult::Show) {
            deviceWriteN(channel::kMessage, "");
            return StepResult::Show;
        }
        group.query = std::move(previous);
        group.record = shown;
        group.currentRecord = current;
        group.recordShown = stored;
        group.shownRecord = shown;
        deviceWriteN(channel::kMessage, msgText(kNotFoundMessage));
        beep();
        showFormRecord(group);
    }
}

void dropRecordCondition(InterpreterContext& context, FormGroup& group) {
    group.query.reset();
    publishCondition(context, "");
}

}  // namespace tuvak::inline forms
