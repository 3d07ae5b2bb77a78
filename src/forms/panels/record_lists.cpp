#include "forms/panels/record_lists.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "interp/action.h"
#include "interp/context.h"
#include "interp/variables.h"
#include "menus/choice_list.h"
#include "menus/table_choice_source.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "tables/query/links/linked_records.h"
#include "tables/values/field_input.h"
#include "tables/values/value_text.h"
#include "tables/variables/data_file_variable.h"

namespace tuvak::inline panels {
namespace {

constexpr int kDropRows = 8;
/// The ending key of a list whose line was chosen with the mouse.
constexpr KeyCode kChosenByMouse = 999;

struct Bound {
    DataFileVariable* data = nullptr;
    DataFile* file = nullptr;
    std::vector<const ItemDescriptor*> fields;
};

/// The data-file variable and the fields of a line; an error has been raised when there is none.
std::optional<Bound> bind(InterpreterContext& context, const PanelControl& control, bool report) {
    const auto failWith = [&](Error error) -> std::optional<Bound> {
        if (report) leaveToRunState(fail(error));
        return std::nullopt;
    };
    Variable* variable = context.variables.findVariable(control.table);
    if (!variable) return failWith(Error::BadSlotLength);
    Bound bound;
    bound.data = asDataFileVariable(*variable);
    if (!bound.data) return failWith(Error::WrongVariableKind);
    bound.file = bound.data->file();
    if (!bound.file) return failWith(Error::UndefinedVariable);
    const RelationDefinition& definition = *bound.file->layout->definition;
    for (const std::string& name : control.fieldNames) {
        const ItemDescriptor* item = definition.findItem(name);
        if (!item) return failWith(Error::LayoutMismatch);
        bound.fields.push_back(item);
    }
    return bound;
}

std::string lineOf(const Bound& bound) {
    std::string line;
    for (const ItemDescriptor* item : bound.fields) {
        if (!line.empty()) line += ' ';
        line += formatFieldText(*item, bound.data->record());
    }
    return line;
}

/// The list's window: below a drop-down field, over the area of one that stays open.
MenuRequest requestFor(const PanelControl& control, const PanelColours& colours, const TableChoiceSource& source) {
    const CellMetrics& cell = currentTextWindow().cell;
    const bool dropDown = control.type == ControlType::RecordChoice;
    MenuRequest request;
    request.colours = {.normal = colours.list, .current = colours.focusedList};
    request.style.search = true;
    request.style.ending = MenuStyle::Ending::Close;
    request.rows = dropDown ? std::min(kDropRows, std::max(source.count(), 1)) : std::max(control.rows, 1);
    request.width = std::max(source.lineWidth(), control.field.width / cell.width);
    request.place = {.corner = dropDown ? Point{control.field.bottom(), control.field.left} : control.field.corner(),
                     .vertical = MenuPlace::Align::Corner,
                     .horizontal = MenuPlace::Align::Corner};
    return request;
}

}  // namespace

bool bindRecordList(InterpreterContext& context, const PanelControl& control) {
    return bind(context, control, true).has_value();
}

std::string recordListLine(InterpreterContext& context, const PanelControl& control) {
    const auto bound = bind(context, control, false);
    return bound ? lineOf(*bound) : std::string();
}

/// The item that the control's variable names.
const ItemDescriptor* ownItem(const Bound& bound, const PanelControl& control) {
    const std::string_view name = std::string_view(control.variable).substr(control.table.size() + 1);
    return bound.file->layout->definition->findItem(name);
}

std::string recordFieldText(InterpreterContext& context, const PanelControl& control) {
    const auto bound = bind(context, control, false);
    const ItemDescriptor* item = bound ? ownItem(*bound, control) : nullptr;
    return item ? std::string(trimRight(formatFieldText(*item, bound->data->record()))) : std::string();
}

bool storeRecordField(InterpreterContext& context, const PanelControl& control, std::string_view text) {
    const auto bound = bind(context, control, true);
    if (!bound) return false;
    const ItemDescriptor* item = ownItem(*bound, control);
    if (!item) {
        leaveToRunState(fail(Error::LayoutMismatch));
        return false;
    }
    leaveToRunState(parseFieldValue(*item, text, bound->data->record(), {.quoting = false}));
    return !context.aborted();
}

void drawRecordLines(InterpreterContext& context, const PanelControl& control, CellAttribute colour) {
    const auto bound = bind(context, control, false);
    clearInWindow(control.field, colour);
    if (!bound) return;
    TableChoiceSource source(bound->file->table(), bound->fields, {});
    if (context.settings().screen.choiceLists) {
        MenuRequest request;
        request.colours = {.normal = colour, .frame = colour};
        return drawChoiceListRows(request, source, control.field);
    }
    const CellMetrics& cell = currentTextWindow().cell;
    const int rows = std::min(control.rows, source.count());
    for (int row = 0; row < rows; ++row) {
        drawTextAt({control.field.top + row * cell.height + cell.ascent(), control.field.left}, source.text(row),
                   colour, {.layout = {.limit = control.field.width, .fill = true}, .keepCursor = true, .wrap = false});
    }
}

/// Where choice lists are configured, a drop-down list runs as a marking list and one that stays open as a marking
/// list of its own size; else both as the selection from a table.
ChoiceMode recordListMode(InterpreterContext& context, const PanelControl& control) {
    if (!context.settings().screen.choiceLists) return ChoiceMode::TableSelection;
    return control.type == ControlType::RecordChoice ? ChoiceMode::Marking : ChoiceMode::FixedMarking;
}

RecordChoice chooseRecord(InterpreterContext& context, const PanelControl& control, const PanelColours& colours) {
    const auto bound = bind(context, control, true);
    if (!bound) return {};
    TableChoiceSource source(bound->file->table(), bound->fields, {});
    const MenuOutcome outcome =
        showChoiceList(requestFor(control, colours, source), source, 0, recordListMode(context, control));
    if (context.aborted()) return {};
    const KeyCode ending = outcome.byMouse.value_or(false) ? kChosenByMouse : outcome.key;
    const bool taken = ending == key::kEnter || ending == key::kTab || ending == kChosenByMouse;
    if (outcome.choice < 1 || !taken) return {.key = ending};
    Record& record = bound->data->record();
    const ReadStatus status = bound->file->table().read(source.tablePositionOf(outcome.choice - 1), record);
    if (!wasRead(status) || context.aborted()) return {.key = ending};
    if (bound->file->hasLinks()) leaveToRunState(fetchLinkedChain(*bound->file->layout, record));
    if (bound->file->mode == OpenMode::Update) bound->data->storedCopy() = record;
    return {.key = ending, .chosen = true};
}

}  // namespace tuvak::inline panels
