#pragma once

#include "forms/form_state.h"

namespace tuvak::inline forms {

/// Where a cell of the form's window lies, as the text cursor counts it.
Point fieldPosition(CellPoint cell);

/// The field's value as the form shows it, filled to the field's width.
std::string shownFieldText(const FormField& field, RecordView record);

/// Draws the group's screen with the fields of its record in the current text window.
void showFormRecord(const FormGroup& group);

/// Draws one field again.
void showFormField(const FormField& field, RecordView record);

}  // namespace tuvak::inline forms
