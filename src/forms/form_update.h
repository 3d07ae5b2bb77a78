#pragma once

#include "forms/form_state.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// Brings the tables up to date when a form ends and closes them. After a normal end, a table whose records carry
/// station marks (option `pr` off) has the records that this station changed listed under "Aktualizace tabulky " and
/// their marks cleared. Leaves the record shown in $strlen, and in $vstak "y" or "n" for each group that changed
/// records or not.
void updateTableAfterForm(InterpreterContext& context, FormState& form, bool normalEnd);

}  // namespace tuvak::inline forms
