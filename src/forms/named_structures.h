#pragma once

#include <string>
#include <string_view>

#include "forms/form_state.h"

// A group whose table line takes its structure from a data-file variable of the program ("name=") shows that
// variable's record too: whenever control passes between the form and the program, the record is carried across.

namespace tuvak::inline forms {

/// The data-file variable that a table line names for its structure; empty when the line names none.
std::string structureNameOf(std::string_view tableLine);

enum class FieldCopy {
    ToVariables = 1,    ///< the variable takes the group's record, its before-copy and the number of the record
    FromVariables = 2,  ///< the group takes the variable's record and stands on its number
};

/// Copies between the group and the variable whose structure it took. Answers the number of the form's groups that
/// took theirs from a variable; with none, nothing is done. A variable that is gone by now is passed over.
int copyNamedFields(FormState& form, std::size_t group, FieldCopy direction);

}  // namespace tuvak::inline forms
