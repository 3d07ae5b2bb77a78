#pragma once

#include "forms/form_state.h"

namespace tuvak::inline forms {

/// Whether F1 in the field offers a choice of values: the field has a list of them.
[[nodiscard]] bool offersValues(const FormField& field);

/// Whether F1 in the field opens the calendar: a date field, unless it is 16 columns wide (then it shows a time too).
[[nodiscard]] bool offersCalendar(const FormField& field);

}  // namespace tuvak::inline forms
