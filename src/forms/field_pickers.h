#pragma once

#include "forms/form_state.h"

namespace tuvak::inline forms {

/// Whether F1 in the field offers a choice of values: the field has a list of them.
[[nodiscard]] bool offersValues(const FormField& field);

/// Whether F1 in the field opens the calendar: a date field, unless it is 16 columns wide (then it shows a time too).
[[nodiscard]] bool offersCalendar(const FormField& field);

/// Whether F1 in the field offers the records of a related table: its clause has a column specification.
[[nodiscard]] bool offersRecords(const FormField& field);

/// Offers the records of the field's related table beside a point, first the one that the form's record names, and
/// gives the form's record the values of the chosen one. False after Esc, and with a beep when a value does not fit.
[[nodiscard]] bool chooseRelatedRecord(FormGroup& group, const FormField& field, Point beside);

}  // namespace tuvak::inline forms
