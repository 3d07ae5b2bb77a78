#pragma once

#include <optional>

#include "forms/form_state.h"
#include "screen/attribute.h"

namespace tuvak::inline forms {

/// Where a cell of the form's window lies, as the text cursor counts it.
Point fieldPosition(CellPoint cell);

/// The rows of text that the form's window holds.
int windowRows();

/// How far the group's screen reaches: its last line and its last column, counted from 1.
CellSize screenExtent(const FormGroup& group);

/// The field's value as the form shows it, filled to the field's width.
std::string shownFieldText(const FormField& field, RecordView record);

/// Draws the group's screen with the fields of its record in the current text window. With option `de` the window
/// shows as many records as their blocks fit, the current one in its block and its neighbours above and below it.
void showFormRecord(FormGroup& group);

/// Draws the texts of the form's own window, in the current text window.
void showWindowTexts(const FormGroup& group);
/// The colour that the field order list gives a field; none for the window's.
[[nodiscard]] std::optional<CellAttribute> fieldAttribute(const FormGroup& group, const FormField& field);
/// The same over what the window shows already, for a form whose groups share it.
void drawFormGroup(FormGroup& group);

/// Draws one field of the current record again.
void showFormField(const FormGroup& group, const FormField& field);

/// The page of the screen that holds the field (from 0; past the last field, the last field's page).
[[nodiscard]] std::size_t pageOfField(const FormGroup& group, std::size_t field);

/// Where the field of the current record stands.
Point fieldPosition(const FormGroup& group, const FormField& field);

}  // namespace tuvak::inline forms
