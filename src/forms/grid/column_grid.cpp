#include <algorithm>

#include "forms/condition_entry.h"
#include "forms/grid/column_layout.h"
#include "forms/record_editor.h"
#include "interp/context.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "tables/query/links/linked_records.h"
#include "tables/values/value_text.h"

// The keys of the column grid. Left and Right (Tab and Enter too) move between the fields, Home and End to the first
// and the last; Up and Down move between the records, PgUp and PgDn by a window of them; Down past the last record
// enters a new one. A character starts the correction of the field. F4 asks for a condition on the records shown,
// Esc ends. A changed record is written as the cursor leaves it.

namespace tuvak::inline forms {
namespace {

constexpr int kCaret = 1;
constexpr int kNothingShownMessage = 69;
constexpr int kNoCaret = 0;
constexpr std::size_t kLongestField = 255;
/// Texts kept outside the record are corrected in this much of their beginning.
constexpr std::size_t kLongestOutsideText = 40;

enum class Move { Stay, Previous, Next, PageBack, PageForward, Condition, End };

[[nodiscard]] bool startsInput(KeyCode code) { return code >= key::kSpace && code < key::kExtended; }

/// The field entries before and after the current one; the current one when there is none.
std::size_t nextField(const ColumnGrid& grid, std::size_t from, int by) {
    const auto count = static_cast<std::ptrdiff_t>(grid.list.entries.size());
    for (auto place = static_cast<std::ptrdiff_t>(from) + by; place >= 0 && place < count; place += by)
        if (!grid.list.entries[static_cast<std::size_t>(place)].label) return static_cast<std::size_t>(place);
    return from;
}

std::size_t edgeField(const ColumnGrid& grid, int by) {
    const std::size_t start = by > 0 ? 0 : grid.list.entries.size() - 1;
    return grid.list.entries[start].label ? nextField(grid, start, by) : start;
}

std::optional<ItemDescriptor> currentItem(const ColumnGrid& grid) {
    const std::span<const ItemDescriptor> items = grid.group().layout->definition->ownItems();
    const LayoutEntry& entry = grid.list.entries[grid.field];
    if (entry.item >= items.size()) return std::nullopt;
    return items[entry.item];
}

/// Corrects the current field, starting with the character typed; answers the key that ended the correction.
KeyCode editCurrentField(InterpreterContext& context, ColumnGrid& grid, KeyCode first) {
    const std::optional<ItemDescriptor> item = currentItem(grid);
    if (!item || grid.readOnly || item->type == ItemType::Computed) {
        beep();
        return key::kNone;
    }
    FormGroup& group = grid.group();
    const LayoutEntry& entry = grid.list.entries[grid.field];
    const std::size_t longest = item->isOutside() ? kLongestOutsideText : kLongestField;
    std::string text(trim(formatFieldText(*item, group.current.record)));
    for (;;) {
        const EditField editing{.position = layoutFieldPosition(grid),
                                .visibleWidth = entry.width,
                                .maxLength = std::clamp<std::size_t>(static_cast<std::size_t>(entry.width), 1, longest),
                                .firstKey = first};
        if (editTextField(text, editing) < 0 || context.aborted()) return key::kNone;
        const KeyCode ending = inputState().lastKey;
        if (storeTypedText(*item, text, group.current.record)) {
            grid.changed = true;
            return ending;
        }
        beep();
        first = key::kNone;
    }
}

/// Writes the changed record when it meets the condition of the records shown. False keeps the grid on it.
[[nodiscard]] bool writeBack(ColumnGrid& grid) {
    if (!grid.changed) return true;
    FormGroup& group = grid.group();
    if (group.query.condition && !evalRecordConditions(group.current.record, *group.query.condition)) {
        beep();
        return false;
    }
    const bool isNew = !group.current.stored;
    const LinkedWriteResult result =
        writeRecordWithLinks(*group.layout, group.current.record, group.current.read, group.current.number,
                             isNew ? LinkedWrite::Append : LinkedWrite::Rewrite);
    if (result != LinkedWriteResult::Written) {
        beep();
        return false;
    }
    if (isNew) {
        group.current.number = group.table().current();
        group.current.lastNumber = group.table().count();
        group.current.stored = true;
    }
    group.changed = true;
    grid.changed = false;
    return true;
}

/// What a key asks of the records; a key that moves between fields is done here.
Move moveOfKey(ColumnGrid& grid, KeyCode code) {
    switch (code) {
        case key::kLeft: grid.field = nextField(grid, grid.field, -1); return Move::Stay;
        case key::kRight:
        case key::kTab:
        case key::kEnter: grid.field = nextField(grid, grid.field, 1); return Move::Stay;
        case key::kHome: grid.field = edgeField(grid, 1); return Move::Stay;
        case key::kEnd: grid.field = edgeField(grid, -1); return Move::Stay;
        case key::kUp: return Move::Previous;
        case key::kDown: return Move::Next;
        case key::kPageUp: return Move::PageBack;
        case key::kPageDown: return Move::PageForward;
        case key::kEscape: return Move::End;
        default: return code == key::function(4) ? Move::Condition : Move::Stay;
    }
}

void stepRecords(ColumnGrid& grid, StepMode mode, int count) {
    FormGroup& group = grid.group();
    for (int step = 0; step < count; ++step) {
        if (stepLayoutRecord(grid, mode) == StepResult::Show) continue;
        // Down behind the last record enters a new one.
        if (mode == StepMode::Forward && group.current.stored && !grid.readOnly) {
            startNewRecord(group);
            grid.row = std::min(grid.row + 1, layoutRowsShown(grid) - 1);
        }
        return;
    }
}

}  // namespace

bool runColumnGrid(InterpreterContext& context, ColumnGrid& grid) {
    if (grid.list.entries.empty()) return true;
    // Typed numbers have the decimal point while the grid runs, whatever the program set.
    const ScopedValue point(context.settings().numbers.decimalPoint, '.');
    setCursorChar(kCaret);
    const OnExit hideCaret([] { setCursorChar(kNoCaret); });
    FormGroup& group = grid.group();
    grid.form.startRecord = FormState::kFirstRecord;
    if (!grid.showsFirstRecord) {
        startNewRecord(group);
    } else if (stepLayoutRecord(grid, StepMode::Start) != StepResult::Show) {
        // A table that holds records of which none is shown says so.
        if (group.table().count() > 0) {
            writeLineToChannel(channel::kMessage, msgText(kNothingShownMessage));
            beep();
        }
        startNewRecord(group);
    }
    grid.row = 0;
    grid.field = edgeField(grid, 1);
    for (;;) {
        updateLayoutScreen(grid);
        refreshCursor(layoutFieldPosition(grid));
        KeyCode code = getKey();
        if (context.aborted()) return false;
        if (startsInput(code)) {
            code = editCurrentField(context, grid, code);
            if (context.aborted()) return false;
        }
        const Move move = moveOfKey(grid, code);
        if (move == Move::Stay) continue;
        if (!writeBack(grid)) {
            if (context.aborted()) return false;
            // Esc gives the correction up; any other move stays on the record until it can be written.
            if (move == Move::End) {
                group.current.record = group.current.read;
                grid.changed = false;
            }
            continue;
        }
        switch (move) {
            case Move::Previous: stepRecords(grid, StepMode::Backward, 1); break;
            case Move::Next: stepRecords(grid, StepMode::Forward, 1); break;
            case Move::PageBack: stepRecords(grid, StepMode::Backward, layoutRowsShown(grid)); break;
            case Move::PageForward: stepRecords(grid, StepMode::Forward, layoutRowsShown(grid)); break;
            case Move::Condition:
                if (enterGridCondition(context, grid.form, grid.typedCondition) == StepResult::Show) grid.row = 0;
                break;
            case Move::End: return !context.aborted();
            case Move::Stay: break;
        }
        if (context.aborted()) return false;
    }
}

}  // namespace tuvak::inline forms
