#pragma once

#include <array>

#include "forms/form_state.h"
#include "screen/keys.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// The record editor's key roles; a role's number is its place in `RecordKeyTable`, from 1.
enum class KeyRole {
    None = 0,
    PreviousRecord = 1,
    NextRecord = 2,
    AddRecord = 3,
    DeleteRecord = 4,
    NextField = 5,
    NextFieldRight = 6,
    Condition = 7,
    End = 8,
    ToDecision = 9,
    PreviousField = 10,
    EndField = 11,
    FieldEvent = 12,
    NextGroup = 13,
    RowDown = 14,
    RowUp = 15,
    DropSelection = 16,
    PageForward = 17,
    PageBack = 18,
    FirstRecord = 19,
    LastRecord = 20,
    CopyPrevious = 21,
    ShowGroup = 22,
    Replay = 23,
    PreviousGroup = 24,
    PreviousRow = 25,
    NextRow = 26,
    NextRowRight = 28,
    PreviousRowLeft = 29,
    NextRowRightToo = 30,
};

enum class FormShape { OneRecord, SeveralRecords };

/// The role that a key takes; `None` when it has none. A form of one record to a window takes no roles of rows; in one
/// of several records Left is the previous row and Right the next, and Up and Down are no moves between fields.
/// Each place of the table gives its role through the form's role map.
KeyRole roleOfKey(const FormKeys& keys, KeyCode code, FormShape shape = FormShape::OneRecord);

/// What ends the record editor; the numbers are the action codes of the form utility.
enum class EditResult { Ended = 0, Failed = 7 };

/// Stores a typed text in the field; false when it is no value of the field.
[[nodiscard]] bool storeTypedText(const ItemDescriptor& item, std::string_view text, Record& record);

/// Shows the form's records and lets the user step through them, correct, add and delete them.
EditResult editRecords(InterpreterContext& context, FormState& form);

/// Shows one record, the stored one of that number or, for a number below 1, a new one, and lets the user correct it
/// up to the decision at its end. The group holds the record as it stands afterwards.
EditResult editOneRecord(InterpreterContext& context, FormState& form, RecordNumber number);

}  // namespace tuvak::inline forms
