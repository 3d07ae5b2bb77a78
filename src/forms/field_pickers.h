#pragma once

#include "forms/form_state.h"

namespace tuvak::inline forms {

/// Whether F1 in the field offers a choice of values: the field has a list of them.
[[nodiscard]] bool offersValues(const FormField& field);

/// Shows the values of the field's list and stores the one chosen into the record; false after Esc.
[[nodiscard]] bool pickListedValue(const FormField& field, Record& record);

}  // namespace tuvak::inline forms
