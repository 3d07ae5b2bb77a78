/*
 * Tracks the running form as nested scopes: each saves the pointer it replaces, so they must end
 * in reverse order.
 */
#include "forms/form_state.h"

#include "forms/thread_state.h"

namespace tuvak::inline forms {

FormState* currentForm() { return formsThread().currentForm; }

CurrentFormScope::CurrentFormScope(FormState& form) : previous_(formsThread().currentForm) {
    formsThread().currentForm = &form;
}

CurrentFormScope::~CurrentFormScope() { formsThread().currentForm = previous_; }

}  // namespace tuvak::inline forms
