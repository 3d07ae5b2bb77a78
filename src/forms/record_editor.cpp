#include "forms/record_editor.h"

#include <algorithm>
#include <utility>

#include "editor/memo_editor.h"
#include "forms/condition_entry.h"
#include "forms/field_input_check.h"
#include "forms/field_pickers.h"
#include "forms/form_groups.h"
#include "forms/form_mouse.h"
#include "forms/form_table_list.h"
#include "forms/key_pairs.h"
#include "forms/record_display.h"
#include "forms/record_stepping.h"
#include "forms/station_marks.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "menus/desk/calendar.h"
#include "menus/desk/pick_list.h"
#include "print/picture_records.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "screen/text_window.h"
#include "screen/virtual_area.h"
#include "tables/query/links/linked_records.h"
#include "tables/values/field_access.h"
#include "tables/values/output_line.h"
#include "tables/values/value_text.h"

// The record editor: the loop over the fields of a record, the roles of its keys and the decision at the end of a
// record.

namespace tuvak::inline forms {
namespace {

constexpr int kDefaultCaret = 1;
constexpr int kNoCaret = 0;
constexpr std::size_t kLongestField = 255;
constexpr int kRefusalBeep = 4;
/// Of option `hu`: Esc at the end of a record forgets what was typed instead of ending the form.
constexpr int kEscapeDiscardsBit = 2;
constexpr std::string_view kWriteTitle = "ZÁPIS VĚTY";
constexpr std::string_view kWriteText = "Zapsat větu?";
/// Of option `oz`: the question box decides the end of each record; with the value 7 only where the record changed.
constexpr int kWriteBoxBit = 4;
constexpr int kBoxWhereChanged = 7;
/// Of option `oz` (either sign): the record is written without a question.
constexpr int kWriteAtOnce = 1;
constexpr int kWriteAtOnceBits = 3;
/// Of option `hl`: F4 asks for no condition.
constexpr int kNoConditionBit = 1;
/// Of option `mo`: with `oz` 0 or -2, the question box decides.
constexpr int kMouseWriteBoxBit = 4;
constexpr std::string_view kConditionTitle = "PODMÍNKA";
constexpr std::string_view kNoRecordsText = "Nejsou žádné věty!";

/// What became of a record.
enum class RecordEnd {
    Previous,
    Next,
    PageBack,
    PageForward,
    First,
    Last,
    Add,
    /// A new record was written.
    Added,
    Written,
    Discarded,
    Condition,
    DropCondition,
    NextGroup,
    PreviousGroup,
    Leave,
};

/// The answer to the end of a record.
enum class Decision { Write, WriteAgain, WriteAndLeave, Discard, Leave, BackToField };

[[nodiscard]] bool startsInput(KeyCode code) { return code >= key::kSpace && code < key::kExtended; }

[[nodiscard]] bool holdsNumber(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::Digits:
        case ItemType::Binary: return true;
        case ItemType::Integer: return !item.isTimeOfDay();
        default: return false;
    }
}

/// A text kept outside the record is edited in the text editor over the form's window; the key that opened it is the
/// editor's first, unless it is an extended key. Answers Enter, which passes on to the next field.
KeyCode editMemoField(FormGroup& group, const FormField& field, KeyCode first, bool& changed) {
    constexpr int kMemoTitle = 240;
    const std::string title = msgTextPadded(kMemoTitle) + field.item.name;
    const auto edited =
        editMemoTextIn(currentTextWindow().edges.rect(), title, fetchFieldText(field.item, group.current.record),
                       first < key::kExtended ? first : key::kNone);
    if (aborted()) return key::kEscape;
    if (edited && *edited != fetchFieldText(field.item, group.current.record)) {
        if (storeFieldText(field.item, *edited, group.current.record))
            changed = true;
        else
            beep();
    }
    showFormRecord(group);
    return key::kEnter;
}

/// Stands for a click on another field, whose place `readFieldKey` leaves in `clicked`.
constexpr KeyCode kFieldClicked = key::kMouseFlag;

/// The first key in a field. With the mouse a click on the field's button is the key of the field's event, one on
/// another field goes there, and the right button is Esc.
KeyCode readFieldKey(const FormGroup& group, const FormKeys& keys, const FieldButton& button,
                     std::optional<std::size_t>& clicked) {
    if (!usesMouse(group)) return getKey();
    for (;;) {
        const KeyCode code = getButtonKey();
        if (code != key::kLeftRelease) return code;
        const FieldClick click = clickedPlace(group, button);
        if (click.onButton) return keys.keys[static_cast<std::size_t>(KeyRole::FieldEvent) - 1];
        if (click.field) {
            clicked = click.field;
            return kFieldClicked;
        }
        if (click.group) {
            // The group is taken as Tab takes the next one, the record of this one kept as it stands.
            currentForm()->requestedGroup = click.group;
            return keys.keys[static_cast<std::size_t>(KeyRole::NextGroup) - 1];
        }
    }
}

/// Edits one field; answers the key that ended it. A value that does not fit the field is refused with a beep.
KeyCode editField(FormGroup& group, const FormKeys& keys, const FormField& field, bool& changed,
                  std::optional<std::size_t>& clicked) {
    setCursorChar(kDefaultCaret);
    const OnExit hideCaret([] { setCursorChar(kNoCaret); });
    const Point position = fieldPosition(group, field);
    // A form area that scrolls shows the whole field, as far as it fits.
    const CellMetrics& cell = currentTextWindow().cell;
    scrollWindowToRect(Rect::at(lineCorner(position, cell), {cell.height, field.width * cell.width}));
    const FieldButton button(group, field);
    // A key-redefinition pair may give every field its first key; an editing key then begins the editing.
    std::optional<KeyCode> given = firstFieldKey(keys.pairs);
    for (;;) {
        refreshCursor(position);
        const bool fromPair = given.has_value();
        const KeyCode first =
            fromPair ? *std::exchange(given, std::nullopt) : readFieldKey(group, keys, button, clicked);
        const bool edits = startsInput(first) || (fromPair && !isNotLineEditKey(first));
        if (aborted() || !edits) return first;
        // A picture, also one kept in a memo, is not typed.
        const bool isPicture = field.item.isOutside() && !pictureBytesOf(field.item, group.current.record).empty();
        if (field.item.isOutside() && field.item.holdsText() && !isPicture)
            return editMemoField(group, field, first, changed);
        if (field.item.isOutside()) {
            beep();
            continue;
        }
        std::string text(trim(formatFieldText(field.item, group.current.record)));
        const EditField editing{.position = position,
                                .visibleWidth = field.width,
                                .maxLength = std::clamp<std::size_t>(field.width, 1, kLongestField),
                                .attribute = fieldAttribute(group, field),
                                .firstKey = first,
                                .accepts = [&](std::string_view typed, std::size_t caret) {
                                    return checkFieldInputPrefix(field.item, typed, caret);
                                }};
        if (editTextField(text, editing) < 0) {
            showFormField(group, field);
            return key::kEscape;
        }
        const KeyCode ending = inputState().lastKey;
        if (storeTypedText(field.item, text, group.current.record)) {
            changed = true;
            showFormField(group, field);
            return ending;
        }
        beep();
        showFormField(group, field);
    }
}

/// The group that a digit answer names, from 1, when the form has such a group and it is not the current one.
std::optional<std::size_t> groupOfDigit(KeyCode answer) {
    const FormState* form = currentForm();
    if (!form || form->groups.size() < 2 || answer <= '0' || answer > '9') return std::nullopt;
    const auto group = static_cast<std::size_t>(answer - '1');
    if (group >= form->groups.size() || group == form->current) return std::nullopt;
    return group;
}

/// Where a list or the calendar that F1 opens stands: under the field.
Point besideField(const FormGroup& group, const FormField& field) {
    return fieldPosition(group, field) + Point{currentTextWindow().cell.descent, 0};
}

/// F1 on a field of a code list offers its values. The chosen one is stored; after Esc the field stays as it was.
[[nodiscard]] bool offerListedValues(FormGroup& group, const FormField& field) {
    if (!pickListedValueInto(field.item, besideField(group, field), group.current.record)) return false;
    showFormField(group, field);
    return true;
}

/// F1 on a date field opens the calendar beside it, on the field's date or, when it is empty, today. The chosen day
/// is stored; after Esc the field stays as it was.
[[nodiscard]] bool offerCalendar(FormGroup& group, const FormField& field) {
    const Point beside = besideField(group, field);
    const int shown = number::toDateCode(fetchFieldValue(field.item, group.current.record));
    const int chosen = calendarDialog(beside, shown, 0);
    if (chosen == 0 || !storeFieldValue(field.item, NumericValue(chosen), group.current.record)) return false;
    showFormField(group, field);
    return true;
}

/// F1 on a field with a related table offers its records beside the field; the chosen one gives the record its
/// values, which are shown.
[[nodiscard]] bool offerRelatedRecords(FormGroup& group, const FormField& field) {
    if (!chooseRelatedRecord(group, field, besideField(group, field))) return false;
    showFormRecord(group);
    return true;
}

/// The line that asks for the end of a record, from catalogue text 237: entry or correction, the record's number, the
/// actions, whether the record is valid, and the answers.
std::string actionLine(const FormGroup& group) {
    constexpr int kActionTexts = 237;
    constexpr int kValidText = 239;
    constexpr std::size_t kNewAt = 8;
    constexpr std::size_t kCorrectionAt = 11;
    constexpr std::size_t kMarkLength = 3;
    constexpr std::size_t kNumberLength = 6;
    constexpr std::size_t kWriteAt = 20;
    constexpr std::size_t kActionLength = 6;
    constexpr std::size_t kDiscardAt = 26;
    constexpr std::size_t kInvalidAt = 32;
    constexpr std::size_t kInvalidLength = 7;
    constexpr std::size_t kAnswersAt = 39;
    const std::string texts = msgText(kActionTexts);
    const auto part = [&](std::size_t at, std::size_t length) {
        return at < texts.size() ? texts.substr(at, length) : std::string();
    };
    const bool valid = !group.current.stored || !group.layout->definition->isDeleted(group.current.record);
    const std::string number = std::to_string(std::max<RecordNumber>(group.current.number, 0));
    return part(group.current.stored ? kCorrectionAt : kNewAt, kMarkLength) + ' ' +
           std::string(kNumberLength - std::min(number.size(), kNumberLength), '0') + number + ' ' +
           part(kWriteAt, kActionLength) + ' ' + part(kDiscardAt, kActionLength) + ' ' +
           (valid ? std::string(trim(msgText(kValidText))) : part(kInvalidAt, kInvalidLength)) +
           part(kAnswersAt, std::string::npos);
}

/// Asks the box when option `oz` wants it; else waits for the answer to the end of a record: Enter and "A" write, "K"
/// writes and ends, "N" discards; Esc ends the form (with `hu` bit 1 it discards); Up goes back to the last field. In
/// a form of several groups the digit of another group writes and goes on in that group.
Decision decide(const FormGroup& group, const FormKeys& keys, bool typed, bool deleting) {
    const int asks = group.option(FormOption::WriteQuestion);
    // With `oz` 7 a record that nothing changed goes on without a question, and without being written.
    const bool unchanged =
        !typed && !recordsDiffer(group.current.record, group.current.read, *group.layout->definition);
    if (asks == kBoxWhereChanged && unchanged) return Decision::Discard;
    const bool box = (asks > 0 && (asks & kWriteBoxBit)) ||
                     (!deleting && (asks == 0 || asks == -2) && (group.option(FormOption::Mouse) & kMouseWriteBoxBit));
    if (box) {
        switch (
            showMessageBox(fromUtf8(kWriteText), fromUtf8(kWriteTitle), BoxIcon::Question, BoxButtons::YesNoCancel)) {
            case BoxAnswer::No: return Decision::Discard;
            case BoxAnswer::Cancel: return Decision::BackToField;
            default: return Decision::Write;
        }
    }
    if (std::abs(asks) == kWriteAtOnce || (asks & kWriteAtOnceBits) == kWriteAtOnceBits) return Decision::Write;
    showMessageLine(actionLine(group));
    for (;;) {
        const KeyCode typed = getKey();
        if (aborted()) return Decision::Leave;
        const KeyCode upper =
            typed < key::kExtended ? static_cast<unsigned char>(toUpperCz(static_cast<char>(typed))) : typed;
        const std::optional<KeyCode> changed = applyAnswerPairs(keys.pairs, upper);
        if (!changed) continue;
        const KeyCode answer = *changed == upper ? typed : *changed;
        if (answer == key::kEnter) return Decision::Write;
        if (answer == key::kEscape)
            return group.option(FormOption::EscapeRules) & kEscapeDiscardsBit ? Decision::Discard : Decision::Leave;
        if (roleOfKey(keys, answer) == KeyRole::PreviousField) return Decision::BackToField;
        if (const std::optional<std::size_t> target = groupOfDigit(answer)) {
            currentForm()->requestedGroup = target;
            return Decision::Write;
        }
        switch (answer < key::kExtended ? toUpperCz(static_cast<char>(answer)) : 0) {
            case 'A': return Decision::WriteAgain;
            case 'K': return Decision::WriteAndLeave;
            case 'N': return Decision::Discard;
            default: break;
        }
    }
}

/// Runs one of the form's check blocks over the record. What the checks print goes to the message line, and the fields
/// that they set are shown.
void runChecks(FormGroup& group, const print::PrintBlock& checks) {
    if (checks.empty()) return;
    OutputLine line(channelOutput(-channel::kMessage));
    print::walkFieldConditionList(line, checks, group.current.record);
    line.flush();
    if (!aborted()) showFormRecord(group);
}

/// A record that fails the form's selection (option `po` bits 0 and 1, unless option `dp`) is refused, and the error
/// window names the table.
bool selectionAllowsWrite(const FormGroup& group) {
    constexpr int kSelectionBits = 0x3;
    constexpr int kRefusedText = 152;
    if (!(group.option(FormOption::Selection) & kSelectionBits) || group.option(FormOption::ConditionEntry) != 0)
        return true;
    if (meetsSelection(group, RecordView(group.current.record))) return true;
    showErrorText({}, msgText(kRefusedText) + ' ' + group.table().name());
    return false;
}

/// Stores the record; false keeps the form on it. A new record becomes the record shown.
bool writeFormRecord(FormGroup& group) {
    const bool isNew = !group.current.stored;
    if (group.option(FormOption::NoStationMarks) == 0)
        markRecordByStation(*group.layout->definition, group.current.record, isNew);
    runChecks(group, group.blocks.recordChecks);
    if (aborted()) return false;
    if (!selectionAllowsWrite(group)) return false;
    const LinkedWriteResult result =
        writeRecordWithLinks(*group.layout, group.current.record, group.current.read, group.current.number,
                             isNew ? LinkedWrite::Append : LinkedWrite::Rewrite);
    if (result != LinkedWriteResult::Written) return false;
    group.changed = true;
    if (isNew) {
        group.current.number = group.table().current();
        group.current.lastNumber = group.table().count();
    }
    if (FormState* form = currentForm()) setFormTableRecord(*form, form->current, group.current.number);
    return true;
}

/// The end of a record that the user asked for; `Written` and `Discarded` stay on the record, the others leave it.
std::optional<RecordEnd> finishRecord(FormGroup& group, const FormKeys& keys, bool typed, bool deleting) {
    const Decision decision = decide(group, keys, typed, deleting);
    switch (decision) {
        case Decision::BackToField: return std::nullopt;
        case Decision::Leave: return RecordEnd::Leave;
        case Decision::Discard:
            runChecks(group, group.blocks.recordChecks);
            group.current.record = group.current.read;
            return RecordEnd::Discarded;
        case Decision::Write:
        case Decision::WriteAgain:
        case Decision::WriteAndLeave: break;
    }
    const bool wasNew = !group.current.stored;
    if (!writeFormRecord(group)) {
        // Refused: the form stays on the record, which shows what the file holds now.
        if (FormState* form = currentForm()) form->requestedGroup.reset();
        beep(kRefusalBeep);
        if (!wasNew) (void)rereadFormRecord(group);
        return RecordEnd::Discarded;
    }
    if (decision == Decision::WriteAndLeave) return RecordEnd::Leave;
    return wasNew ? RecordEnd::Added : RecordEnd::Written;
}

/// Runs the field's event as a statement of the program at the place where it stands, and shows the record again.
void runFieldEvent(InterpreterContext& context, FormState& form, const FormField& field) {
    leaveToRunState(runWithSavedContext(context, field.event));
    if (context.aborted()) return;
    form.refreshRequest = 0;
    showFormRecord(form.group());
}

/// Ctrl+Ins: the field takes its value from the record that the form stood on before this one. False when there is
/// none, or the value does not fit.
bool copyFromPreviousRecord(FormGroup& group, const FormField& field) {
    if (!group.current.previous) {
        beep();
        return false;
    }
    const std::string text = formatFieldText(field.item, *group.current.previous);
    if (!storeFieldText(field.item, text, group.current.record)) {
        beep();
        return false;
    }
    showFormField(group, field);
    return true;
}

/// A page of records forward or back: ten in a form of one record to a window, else one less than the records that
/// the window shows. The page ends early where the records do.
void stepPage(FormState& form, StepMode mode) {
    FormGroup& group = form.group();
    const int rows = std::max(windowRows(), 1);
    constexpr int kOneRecordPage = 10;
    const int steps = group.blockRows() > 0 ? std::max(rows / group.blockRows() - 1, 1) : kOneRecordPage;
    for (int step = 0; step < steps; ++step)
        if (stepFormRecord(form, mode) != StepResult::Show) break;
}

/// Types the keys of the record before again; the key that asks for it is no key of this record.
void replayKeys(KeyJournal& journal) {
    if (!journal.keys.empty()) journal.keys.pop_back();
    if (journal.previous.empty()) return;
    journal.replaying = true;
    setPendingKeys(journal.previous);
}

/// The loop over the fields of the record shown, from the field on which the group was left.
RecordEnd editRecord(InterpreterContext& context, FormState& form, bool hasGroups) {
    FormGroup& group = form.group();
    const FormKeys& keys = form.keys;
    const auto fieldCount = static_cast<int>(group.screen.fields.size());
    int index = std::min(static_cast<int>(group.field), fieldCount);
    bool changed = false;
    for (;;) {
        group.field = static_cast<std::size_t>(std::max(index, 0));
        const bool atDecision = index >= fieldCount;
        // A screen taller than the form's area shows the page of the field being edited.
        if (pageOfField(group, group.field) != group.screen.page) showFormRecord(group);
        std::optional<std::size_t> clicked;
        if (!atDecision) runChecks(group, group.blocks.fieldChecks);
        if (context.aborted()) return RecordEnd::Leave;
        const KeyCode code =
            atDecision ? key::kNone : editField(group, keys, group.screen.fields[index], changed, clicked);
        if (context.aborted()) return RecordEnd::Leave;
        if (code == kFieldClicked && clicked) {
            index = static_cast<int>(*clicked);
            continue;
        }
        if (FormState* form = currentForm()) redrawWhenAsked(context.settings().screen, *form);
        const FormShape shape = group.blockRows() > 0 ? FormShape::SeveralRecords : FormShape::OneRecord;
        const KeyRole role = atDecision ? KeyRole::ToDecision : roleOfKey(keys, code, shape);
        switch (role) {
            case KeyRole::PreviousRecord:
            case KeyRole::PreviousRow: return RecordEnd::Previous;
            case KeyRole::NextRecord:
            case KeyRole::NextRow: return RecordEnd::Next;
            case KeyRole::PageForward: return RecordEnd::PageForward;
            case KeyRole::PageBack:
                if (group.option(FormOption::StepRules) != 1) return RecordEnd::PageBack;
                beep();
                continue;
            case KeyRole::CopyPrevious:
                if (!atDecision && copyFromPreviousRecord(group, group.screen.fields[index])) changed = true;
                continue;
            case KeyRole::ShowGroup:
                if (!atDecision && group.screen.fields[index].shownGroup > 0)
                    showGroupUntilKey(form, static_cast<std::size_t>(group.screen.fields[index].shownGroup - 1));
                continue;
            case KeyRole::FirstRecord: return RecordEnd::First;
            case KeyRole::LastRecord: return RecordEnd::Last;
            case KeyRole::AddRecord: return RecordEnd::Add;
            case KeyRole::End: return RecordEnd::Leave;
            case KeyRole::NextGroup:
                if (hasGroups) return RecordEnd::NextGroup;
                continue;
            case KeyRole::PreviousGroup:
                if (hasGroups) return RecordEnd::PreviousGroup;
                continue;
            case KeyRole::Condition:
                // Option `hl` bit 0 keeps the form from asking for a condition.
                if (group.option(FormOption::ConditionKey) & kNoConditionBit) continue;
                if (group.table().count() > 0) return RecordEnd::Condition;
                showMessageBox(fromUtf8(kNoRecordsText), fromUtf8(kConditionTitle));
                continue;
            case KeyRole::DropSelection:
                if (group.query.condition || group.query.values) return RecordEnd::DropCondition;
                continue;
            case KeyRole::NextField:
            case KeyRole::NextFieldRight:
            case KeyRole::EndField: ++index; continue;
            case KeyRole::PreviousField: index = std::max(index - 1, 0); continue;
            case KeyRole::DeleteRecord:
                if (!group.current.stored) continue;
                group.layout->definition->setDeleted(group.current.record,
                                                     !group.layout->definition->isDeleted(group.current.record));
                // With option `km` the record stays open, its mark changed, until it is ended as any other.
                if (group.option(FormOption::KeepsDeletedOpen) != 0) {
                    changed = true;
                    continue;
                }
                break;
            case KeyRole::Replay: replayKeys(form.journal); continue;
            case KeyRole::FieldEvent:
                if (atDecision) continue;
                if (offersValues(group.screen.fields[index])) {
                    changed = offerListedValues(group, group.screen.fields[index]) || changed;
                } else if (offersCalendar(group.screen.fields[index])) {
                    changed = offerCalendar(group, group.screen.fields[index]) || changed;
                } else if (offersRecords(group.screen.fields[index])) {
                    changed = offerRelatedRecords(group, group.screen.fields[index]) || changed;
                } else if (!group.screen.fields[index].event.empty()) {
                    runFieldEvent(context, form, group.screen.fields[index]);
                }
                if (context.aborted()) return RecordEnd::Leave;
                continue;
            case KeyRole::ToDecision: break;
            default: continue;
        }
        if (const std::optional<RecordEnd> end = finishRecord(group, keys, changed, role == KeyRole::DeleteRecord))
            return *end;
        index = std::max(fieldCount - 1, 0);
    }
}

/// With option `es` the form ends only from that group, from 1; the others go there first.
std::size_t groupToEndIn(const FormState& form) {
    const int last = form.groups.front().option(FormOption::EndingGroup);
    return last >= 1 && static_cast<std::size_t>(last) <= form.groups.size() ? static_cast<std::size_t>(last - 1)
                                                                             : form.current;
}

}  // namespace

bool storeTypedText(const ItemDescriptor& item, std::string_view text, Record& record) {
    const std::string_view number = trim(text);
    if (holdsNumber(item) && !number.empty() && !number::fromText(number)) return false;
    if (!item.isTimeOfDay()) return storeFieldText(item, text, record);
    // A time of day is typed as hours, a dot and minutes.
    std::string time(text);
    std::ranges::replace(time, '.', ':');
    return storeFieldText(item, time, record);
}

const RecordKeyTable& defaultRecordKeys() {
    static constexpr RecordKeyTable keys{key::kPageUp,
                                         key::kPageDown,
                                         key::kInsert,
                                         key::kDelete,
                                         key::kDown,
                                         key::kRight,
                                         key::function(4),
                                         key::kEscape,
                                         key::function(2),
                                         key::kUp,
                                         key::kEnter,
                                         key::function(1),
                                         key::kTab,
                                         key::kControlDown,
                                         key::kControlUp,
                                         key::kControlEnd,
                                         key::kShiftPageDown,
                                         key::kShiftPageUp,
                                         key::kControlPageUp,
                                         key::kControlPageDown,
                                         402,
                                         340,
                                         key::kShiftInsert,
                                         key::kShiftTab,
                                         key::kUp,
                                         key::kDown,
                                         key::kNone,
                                         key::kRight,
                                         key::kLeft,
                                         key::kRight,
                                         key::kNone};
    return keys;
}

FormKeys::FormKeys() : keys(defaultRecordKeys()), defaults(defaultRecordKeys()) {
    for (std::size_t place = 0; place < roles.size(); ++place) roles[place] = static_cast<int>(place + 1);
}

namespace {

/// The role of a key by the table alone.
KeyRole roleByTable(const FormKeys& keys, KeyCode code, FormShape shape) {
    constexpr std::array kRowRoles{KeyRole::RowDown,        KeyRole::RowUp,        KeyRole::PreviousRow,
                                   KeyRole::NextRow,        KeyRole::NextRowRight, KeyRole::PreviousRowLeft,
                                   KeyRole::NextRowRightToo};
    constexpr std::array kFieldRoles{KeyRole::NextField, KeyRole::PreviousField, static_cast<KeyRole>(27)};
    const bool several = shape == FormShape::SeveralRecords;
    for (std::size_t place = 0; place < keys.keys.size(); ++place) {
        if (keys.keys[place] != code || code == key::kNone) continue;
        auto role = static_cast<KeyRole>(keys.roles[place]);
        if (role == KeyRole::None) continue;
        if (role == KeyRole::RowDown || role == KeyRole::RowUp) continue;  // no group enables them yet
        if (!several && std::ranges::find(kRowRoles, role) != kRowRoles.end()) continue;
        if (several && std::ranges::find(kFieldRoles, role) != kFieldRoles.end()) continue;
        if (role == KeyRole::PreviousRowLeft) role = KeyRole::PreviousRow;
        if (role == KeyRole::NextRowRight || role == KeyRole::NextRowRightToo) role = KeyRole::NextRow;
        return role;
    }
    return KeyRole::None;
}

}  // namespace

KeyRole roleOfKey(const FormKeys& keys, KeyCode code, FormShape shape) {
    const KeyRole role = roleByTable(keys, code, shape);
    const KeyPairOutcome outcome = applyKeyPairs(keys.pairs, code, static_cast<int>(role));
    switch (outcome.kind) {
        case KeyPairOutcome::Kind::Keep: return role;
        case KeyPairOutcome::Kind::Ignore: return KeyRole::None;
        case KeyPairOutcome::Kind::Role: return static_cast<KeyRole>(outcome.value);
        case KeyPairOutcome::Kind::Key: return roleByTable(keys, static_cast<KeyCode>(outcome.value), shape);
    }
    return role;
}

namespace {

/// What the record editor sets up for the time that it runs, and puts back also when an abort unwinds: the decimal
/// point of typed numbers (whatever the program set), the form's window and the journal of its keys. The key pairs
/// are read as the program left them.
class EditorScope {
public:
    EditorScope(InterpreterContext& context, FormState& form)
        : point_(context.settings().numbers.decimalPoint, '.'),
          window_(
              form.group().screen.window, form.group().screen.area, [&form] { showWindowTexts(form.group()); },
              screenExtent(form.group())),
          journal_(inputState().journal, &form.journal.keys) {
        form.keys.pairs = readKeyPairs();
    }

    [[nodiscard]] bool opened() const { return window_.opened(); }

private:
    ScopedValue<char> point_;
    FormWindowScope window_;
    ScopedValue<std::vector<KeyCode>*> journal_;
};

}  // namespace

EditResult editRecords(InterpreterContext& context, FormState& form) {
    const EditorScope scope(context, form);
    if (!scope.opened()) return EditResult::Failed;
    const bool hasGroups = form.groups.size() > 1;
    prepareFormGroups(context, form);
    for (;;) {
        FormGroup& group = form.group();
        form.journal.startRecord();
        form.unchangedCopy.reset();
        followMasterRecords(form);
        showWholeForm(form);
        const RecordEnd end = editRecord(context, form, hasGroups);
        if (context.aborted()) return EditResult::Failed;
        if (end != RecordEnd::NextGroup && end != RecordEnd::PreviousGroup) group.field = 0;
        if (end != RecordEnd::Discarded) group.current.previous = group.current.record;
        switch (end) {
            case RecordEnd::Leave:
                if (const std::size_t last = groupToEndIn(form); last != form.current) {
                    switchFormGroup(context, form, last);
                    continue;
                }
                return EditResult::Ended;
            case RecordEnd::NextGroup:
                switchFormGroup(context, form, std::exchange(form.requestedGroup, std::nullopt));
                continue;
            case RecordEnd::PreviousGroup: switchFormGroup(context, form, neighbourGroup(form, -1)); continue;
            case RecordEnd::Previous: (void)stepFormRecord(form, StepMode::Backward); break;
            case RecordEnd::PageBack: stepPage(form, StepMode::Backward); break;
            case RecordEnd::PageForward: stepPage(form, StepMode::Forward); break;
            case RecordEnd::Next: (void)stepFormRecord(form, StepMode::Forward); break;
            case RecordEnd::First:
                form.startRecord = FormState::kFirstRecord;
                if (stepFormRecord(form, StepMode::Start) == StepResult::NewRecord) startNewRecord(group);
                break;
            case RecordEnd::Last:
                form.startRecord = FormState::kLastRecord;
                if (stepFormRecord(form, StepMode::Start) == StepResult::NewRecord) startNewRecord(group);
                break;
            case RecordEnd::Add:
            case RecordEnd::Added: startNewRecord(group); break;
            case RecordEnd::Condition: (void)enterRecordCondition(context, form); break;
            case RecordEnd::DropCondition: dropRecordCondition(context, group); break;
            case RecordEnd::Written:
                if (stepFormRecord(form, StepMode::Forward) != StepResult::Show)
                    group.current.read = group.current.record;
                break;
            case RecordEnd::Discarded:
                if (!group.current.stored) startNewRecord(group);
                break;
        }
        noteGroupRecord(form);
        if (const std::optional<std::size_t> target = std::exchange(form.requestedGroup, std::nullopt))
            switchFormGroup(context, form, *target);
    }
}

EditResult editOneRecord(InterpreterContext& context, FormState& form, RecordNumber number) {
    const EditorScope scope(context, form);
    if (!scope.opened()) return EditResult::Failed;
    FormGroup& group = form.group();
    form.startRecord = number;
    if (number < 1 || stepFormRecord(form, StepMode::Start) != StepResult::Show) startNewRecord(group);
    form.journal.startRecord();
    form.unchangedCopy.reset();
    group.field = 0;
    for (;;) {
        showFormRecord(group);
        const RecordEnd end = editRecord(context, form, false);
        if (context.aborted()) return EditResult::Failed;
        switch (end) {
            case RecordEnd::Leave:
            case RecordEnd::Added:
            case RecordEnd::Written:
            case RecordEnd::Discarded: return EditResult::Ended;
            default: break;  // the form stays on its one record
        }
    }
}

}  // namespace tuvak::inline forms
