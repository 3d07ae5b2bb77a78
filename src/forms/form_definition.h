#pragma once

#include "forms/form_state.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// What the reading of a definition tells the form utility. The numbers are those of the edit loop's codes.
enum class DefinitionResult {
    Compiled = 0,       ///< the tables are open: run the record editor
    NothingToEdit = 1,  ///< the table line named no table (file error 44 was reported)
    Failed = 2,         ///< a run-time error was reported
};

/// Reads a form's definition from the utility's parameter lines: for each table its option list, its table line,
/// its screen as a print format, its field clauses up to a "/" line and its print block; an empty line ends it.
[[nodiscard]] DefinitionResult parseFormDefinition(InterpreterContext& context, FormState& form);

/// Places the fields and texts of the group's screen as the screen is drawn: rows and columns from 1.
void layOutScreen(FormGroup& group);
/// The same for any print format; `empty` is a cleared record of the table, which gives the widths of the fields.
void layOutItems(const PrintFormat& format, const Record& empty, std::vector<FormField>& fields,
                 std::vector<FormText>& texts);

}  // namespace tuvak::inline forms
