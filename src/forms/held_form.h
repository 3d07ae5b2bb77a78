#pragma once

#include <memory>

#include "forms/form_state.h"
#include "forms/record_editor.h"
#include "tables/variables/data_file_variable.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

// A form that a data-file variable holds from `_vstbegin` to `_vstclose`. Between the statements the variable holds the
// table and the record, as any data-file variable does, and the program reads and sets its fields; while the form runs
// it borrows them.

namespace tuvak::inline forms {

class HeldForm final : public DataFileAttachment {
public:
    FormState form;
};

/// The form of a variable; null when `_vstbegin` did not make it.
HeldForm* heldFormOf(DataFileVariable& variable);

/// Compiles a form from the parameters of `context.arguments` and gives the variable that holds it, its table open for
/// update. Null after a reported error.
[[nodiscard]] std::unique_ptr<DataFileVariable> compileHeldForm(InterpreterContext& context);

/// Edits one record in the form: the stored one of that number, or a new one for a number below 1. The variable then
/// holds the record as it stands; the result is the number of that record, 0 for one that was not written.
[[nodiscard]] RecordNumber editHeldForm(InterpreterContext& context, DataFileVariable& variable, RecordNumber number);

/// Lets go of the form and its tables; what the form wrote stays as it was written.
void closeHeldForm(InterpreterContext& context, DataFileVariable& variable);

}  // namespace tuvak::inline forms
