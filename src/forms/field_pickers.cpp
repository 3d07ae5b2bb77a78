#include "forms/field_pickers.h"

namespace tuvak::inline forms {

bool offersValues(const FormField& field) {
    return field.item.type == ItemType::CodeList && field.item.values && !field.item.values->entries.empty();
}

}  // namespace tuvak::inline forms
