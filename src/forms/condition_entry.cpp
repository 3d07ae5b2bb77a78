#include "forms/condition_entry.h"

#include <utility>

#include "forms/record_display.h"
#include "forms/record_editor.h"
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
#include "tables/query/links/table_chain.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline forms {
namespace {

constexpr int kConditionPrompt = 125;
constexpr int kKeyValuesPrompt = 127;
constexpr int kGridConditionPrompt = 122;
/// The answers of the column grid that end its condition: all records, and the condition typed before once more.
constexpr char kAllRecords = ';';
constexpr char kSameAgain = ':';
constexpr int kNotFoundMessage = 69;
/// Of option `sn`: no beep when nothing is found.
constexpr int kSilentEndBit = 1;
constexpr std::size_t kLongestCondition = 256;
constexpr char kEscapeCharacter = '\x1b';

/// The names of the fields (with key expressions, their text), then the prompt, above the last row of the form's
/// window, so that the end of the input does not scroll the form; the typed line.
std::string readConditionLine(const FormGroup& group, int conditionPrompt = kConditionPrompt) {
    TextWindow& window = currentTextWindow();
    const int rows = std::max(windowRows(), 3);
    OutputLine names;
    if (group.query.keys)
        names.append(group.query.keysText);
    else
        printLayoutNames(names, *group.layout->definition);
    // Nothing of a record shown on the row stays behind the names.
    const Point namesAt = fieldPosition({rows - 2, 1});
    clearInWindow(
        Rect{lineCorner(namesAt, window.cell).row, window.edges.left, window.cell.height, window.edges.width()},
        window.style.text);
    writeInWindow(namesAt, std::nullopt, names.text());
    const Prompt prompt = findPrompt(group.query.keys ? kKeyValuesPrompt : conditionPrompt).value_or(Prompt{});
    const Point end = writeInWindow(fieldPosition({rows - 1, 1}), std::nullopt, msgTextPadded(prompt.text));
    window.cursor = end;
    return readInputLine(kLongestCondition);
}

void publishCondition(InterpreterContext& context, std::string_view text) {
    std::string value(text);
    value.resize(std::max(value.size(), kLongestCondition), ' ');
    context.variables.setText(SystemVariable::Vstpod, value);
}

/// Starts on the first record that a new query lets through; `swapQuery` exchanges the new query with the group's.
/// When no record passes, the query before and the record shown are put back and "Nenalezen!" says so.
template <typename Swap>
bool startOnQuery(FormState& form, Swap swapQuery) {
    FormGroup& group = form.group();
    const Record shown = group.current.record;
    const RecordNumber current = group.current.number;
    const bool stored = group.current.stored;
    swapQuery(group);
    form.startRecord = FormState::kFirstRecord;
    if (stepFormRecord(form, StepMode::Start) == StepResult::Show) {
        writeLineToChannel(channel::kMessage, "");
        return true;
    }
    swapQuery(group);
    group.current.record = shown;
    group.current.number = current;
    group.current.stored = stored;
    group.current.read = shown;
    writeLineToChannel(channel::kMessage, msgText(kNotFoundMessage));
    if (!(group.option(FormOption::SilentEnd) & kSilentEndBit)) beep();
    // With option `je` the form goes on over all records from the first, the query dropped, instead of asking again.
    if (group.option(FormOption::WrapAround) != 0 && group.option(FormOption::EntryMode) == 0) {
        group.query.condition.reset();
        group.query.values.reset();
        group.query.given.clear();
        form.startRecord = FormState::kFirstRecord;
        if (stepFormRecord(form, StepMode::Start) == StepResult::NewRecord) startNewRecord(group);
        showFormRecord(group);
        return true;
    }
    showFormRecord(group);
    return false;
}

/// Stores one typed value into the key's field of the query record.
bool storeKeyValue(const KeyDescriptor& key, std::string_view value, Record& record) {
    const FieldPart& part = key.field;
    if (part.range.isWhole() && part.selector == 0) return storeTypedText(part.item, value, record);
    return part.storeText(value, record);
}

/// The values typed for the key expressions, one for each in turn, parted by blanks or ","; keys without a value
/// are not looked at. Nothing when a value does not fit its key.
std::optional<std::vector<bool>> readKeyValues(const FormGroup& group, std::string_view line, Record& query) {
    const KeyList& keys = *group.query.keys;
    std::vector<bool> given(keys.size(), false);
    std::size_t place = 0;
    while (!line.empty()) {
        const std::size_t end = line.find_first_of(" ,");
        const std::string_view value = line.substr(0, end);
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
        if (value.empty()) continue;
        if (place >= keys.size() || !storeKeyValue(keys.keys[place], value, query)) return std::nullopt;
        given[place++] = true;
    }
    return given;
}

/// F4 in a form with key expressions: the records whose keys equal the values typed. A value that does not fit its
/// key is refused, and the form goes on with a new record over all records.
StepResult enterKeyValues(InterpreterContext& context, FormState& form) {
    FormGroup& group = form.group();
    for (;;) {
        const std::string line = readConditionLine(group);
        if (context.aborted()) return StepResult::Keep;
        if (line.starts_with(kEscapeCharacter)) return StepResult::Keep;
        std::optional<Record> query = newJoinedRecord(*group.layout);
        const std::optional<std::vector<bool>> given = readKeyValues(group, trim(line), *query);
        if (!given) {
            writeErrorLine(channel::kMessage, errorText(Error::BadAnswer));
            beep(0);
            group.query.values.reset();
            group.query.given.clear();
            startNewRecord(group);
            return StepResult::NewRecord;
        }
        publishCondition(context, line);
        std::vector<bool> keys = *given;
        const bool found = startOnQuery(form, [&](FormGroup& shown) {
            std::swap(shown.query.values, query);
            std::swap(shown.query.given, keys);
        });
        if (found) return StepResult::Show;
    }
}

/// Makes the form show the records that meet a typed condition, from the first on. Nothing when it is to be asked
/// again: the condition is faulty, or no record meets it.
std::optional<StepResult> applyTypedCondition(InterpreterContext& context, FormState& form, std::string_view line) {
    ArgumentScanner text(line);
    const FieldScope scope(*form.group().layout);
    std::optional<ConditionList> condition = evalConditionClean(text, scope);
    if (!condition) {
        const RunStatus status = context.runState().status;
        if (status != RunStatus::Error && status != RunStatus::SystemError) return StepResult::Keep;
        context.runState().status = RunStatus::Running;  // the user corrects it
        return std::nullopt;
    }
    publishCondition(context, line);
    if (startOnQuery(form, [&](FormGroup& shown) { std::swap(shown.query.condition, condition); }))
        return StepResult::Show;
    return std::nullopt;
}

}  // namespace

StepResult enterRecordCondition(InterpreterContext& context, FormState& form) {
    if (form.group().query.keys) return enterKeyValues(context, form);
    for (;;) {
        const std::string line = readConditionLine(form.group());
        if (context.aborted() || line.starts_with(kEscapeCharacter)) return StepResult::Keep;
        if (const auto result = applyTypedCondition(context, form, line)) return *result;
    }
}

StepResult enterGridCondition(InterpreterContext& context, FormState& form, std::string& lastTyped) {
    for (;;) {
        const std::string line = readConditionLine(form.group(), kGridConditionPrompt);
        if (context.aborted() || line.starts_with(kEscapeCharacter)) return StepResult::Keep;
        std::string_view typed = trim(line);
        if (typed.ends_with(kAllRecords)) {
            publishCondition(context, "");
            std::optional<ConditionList> none;
            if (startOnQuery(form, [&](FormGroup& shown) { std::swap(shown.query.condition, none); }))
                return StepResult::Show;
            continue;
        }
        if (typed.ends_with(kSameAgain)) {
            if (lastTyped.empty()) {
                beep();
                continue;
            }
            typed = lastTyped;
        }
        const std::string condition(typed);
        const auto result = applyTypedCondition(context, form, condition);
        if (result == StepResult::Show) lastTyped = condition;
        if (result) return *result;
    }
}

void dropRecordCondition(InterpreterContext& context, FormGroup& group) {
    group.query.condition.reset();
    group.query.values.reset();
    group.query.given.clear();
    publishCondition(context, "");
}

}  // namespace tuvak::inline forms
