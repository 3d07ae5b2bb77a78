#include "forms/field_pickers.h"

#include "menus/choice_list.h"
#include "menus/menu_source.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "tables/values/field_access.h"

namespace tuvak::inline forms {

bool offersValues(const FormField& field) {
    return field.item.type == ItemType::CodeList && field.item.values && !field.item.values->entries.empty();
}

bool pickListedValue(const FormField& field, Record& record) {
    const ItemDescriptor& item = field.item;
    const std::vector<ValueList::Entry>& entries = item.values->entries;
    const unsigned current = fetchBitField(item, record);
    MenuTexts source;
    MenuRequest request;
    request.colours = MenuColours{}.completed();
    request.style.ending = MenuStyle::Ending::Close;
    for (const ValueList::Entry& entry : entries) {
        if (entry.code == current) request.preselected = static_cast<int>(source.entries.size()) + 1;
        source.entries.push_back(
            encodeTextCodePage(trimRight(entry.text), codePageOf(item.codePage), internalCodePage()));
    }
    const MenuOutcome outcome = showChoiceList(request, source, 0, ChoiceMode::Menu);
    if (outcome.choice < 1 || outcome.choice > static_cast<int>(entries.size())) return false;
    storeBitField(item, entries[static_cast<std::size_t>(outcome.choice - 1)].code, record);
    return true;
}

}  // namespace tuvak::inline forms
