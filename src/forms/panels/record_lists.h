#pragma once

#include <string>
#include <string_view>

#include "forms/panels/panel_model.h"

// The controls that list the records of an open table: a drop-down one and one that stays open. Their variable is a
// field of a data-file variable, and choosing a line makes its record the variable's current one.

namespace tuvak::inline panels {

/// Checks the table and the fields behind the control. False after error 272 (no such variable), 57 (no table), 100
/// (its table is gone) or 198 (a field that the table does not have).
[[nodiscard]] bool bindRecordList(InterpreterContext& context, const PanelControl& control);

/// The fields of the current record, as a line of the list shows them.
std::string recordListLine(InterpreterContext& context, const PanelControl& control);

/// The control's own field of the current record, and the way back for a list marked "+". A value that cannot be
/// read has been reported and leaves the field as it was.
std::string recordFieldText(InterpreterContext& context, const PanelControl& control);
[[nodiscard]] bool storeRecordField(InterpreterContext& context, const PanelControl& control, std::string_view text);

/// Draws the lines of a list that stays open, from the first record on; where choice lists are configured, as the
/// choice list shows them.
void drawRecordLines(InterpreterContext& context, const PanelControl& control, CellAttribute colour);

struct RecordChoice {
    KeyCode key = key::kNone;
    bool chosen = false;  ///< a record was read into the variable
};
/// Lets the user choose a record; Enter, Tab or a click takes it. After a click the key is 999.
RecordChoice chooseRecord(InterpreterContext& context, const PanelControl& control, const PanelColours& colours);

}  // namespace tuvak::inline panels
