#pragma once

#include <string>

#include "forms/form_state.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// Asks on the form's last row for a condition over the table's fields and makes the form show only the records that
/// meet it, from the first on. A condition that no record meets says "Nenalezen!" and is asked for again; Esc as the
/// first key keeps what was in force. The typed text is left in "$vstpod".
StepResult enterRecordCondition(InterpreterContext& context, FormState& form);

/// The same for the column grid, with its own question ("Co?"). An answer that ends in ";" shows all records, one
/// that ends in ":" takes the condition typed before, `lastTyped`, once more; it holds the condition in force after.
StepResult enterGridCondition(InterpreterContext& context, FormState& form, std::string& lastTyped);

/// Drops the typed condition: all records are shown again.
void dropRecordCondition(InterpreterContext& context, FormGroup& group);

}  // namespace tuvak::inline forms
