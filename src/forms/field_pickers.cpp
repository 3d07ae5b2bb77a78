#include "forms/field_pickers.h"

namespace tuvak::inline forms {

bool offersValues(const FormField& field) {
    return field.item.type == ItemType::CodeList && field.item.values && !field.item.values->entries.empty();
}

bool offersCalendar(const FormField& field) {
    constexpr int kWidthWithTime = 16;
    return field.item.type == ItemType::Date && field.width != kWidthWithTime;
}

}  // namespace tuvak::inline forms
