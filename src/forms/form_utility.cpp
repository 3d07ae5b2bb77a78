#include "forms/form_utility.h"

#include "forms/form_definition.h"
#include "forms/record_editor.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "runtime/run_state.h"

// The screen-form utility: the definition is read, its records are edited, and its tables are closed again.

namespace tuvak::inline forms {
namespace {

void closeFormTables(FormState& form) {
    for (FormGroup& group : form.groups)
        if (group.layout) releaseLayoutChain(*group.layout);
}

void runFormUtility(InterpreterContext& context) {
    FormState form;
    const CurrentFormScope current(form);
    if (parseFormDefinition(context, form) == DefinitionResult::Compiled) (void)editRecords(context, form);
    closeFormTables(form);
}

}  // namespace

void registerFormUtilities(UtilityRegistry& utilities) { utilities.add("%vst", runFormUtility); }

}  // namespace tuvak::inline forms
