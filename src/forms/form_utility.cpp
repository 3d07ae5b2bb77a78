#include "forms/form_utility.h"

#include "forms/form_definition.h"
#include "forms/form_update.h"
#include "forms/record_editor.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "runtime/run_state.h"

// The screen-form utility: the definition is read, its records are edited, and its tables are closed again.

namespace tuvak::inline forms {
namespace {

constexpr std::size_t kConditionLength = 256;

/// The record editor's variables as at the start of a form: no condition typed, no mouse action.
void resetEditorVariables(InterpreterContext& context) {
    context.variables.setText(SystemVariable::Vstpod, std::string(kConditionLength, ' '));
    context.variables.setNumber(SystemVariable::Vstmys, 0);
}

void runFormUtility(InterpreterContext& context) {
    resetEditorVariables(context);
    FormState form;
    const CurrentFormScope current(form);
    const bool compiled = parseFormDefinition(context, form) == DefinitionResult::Compiled;
    const bool ended = compiled && editRecords(context, form) == EditResult::Ended;
    updateTableAfterForm(context, form, ended);
}

}  // namespace

void registerFormUtilities(UtilityRegistry& utilities) { utilities.add("%vst", runFormUtility); }

}  // namespace tuvak::inline forms
