#include "forms/form_state.h"

namespace tuvak::inline forms {
namespace {

FormState*& currentFormSlot() {
    thread_local FormState* form = nullptr;
    return form;
}

}  // namespace

FormState* currentForm() { return currentFormSlot(); }

CurrentFormScope::CurrentFormScope(FormState& form) : previous_(currentFormSlot()) { currentFormSlot() = &form; }

CurrentFormScope::~CurrentFormScope() { currentFormSlot() = previous_; }

}  // namespace tuvak::inline forms
