/*
 * Offers values or records in a menu beside a point and turns the chosen line back into an index
 * or a record position. The entries of a code list become menu texts in list order, while the
 * records of a table come through a choice source. pickListedValueInto builds on the first way and
 * stores the chosen text in the record.
 */
#include "menus/desk/pick_list.h"

#include "menus/choice_list.h"
#include "menus/menu.h"
#include "menus/table_choice_source.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "tables/format/item.h"
#include "tables/values/field_access.h"

namespace tuvak::inline menus {
namespace {

constexpr std::string_view kDefaultTitle = "Vyberte řádek";
constexpr std::string_view kHelpLine = "Esc - konec";

}  // namespace

std::optional<std::size_t> chooseListedValue(const ValueList& list, Point beside, std::string_view title) {
    if (list.entries.empty()) return std::nullopt;
    MenuTexts texts;
    texts.heading = title.empty() ? fromUtf8(kDefaultTitle) : std::string(title);
    texts.bottomText = fromUtf8(kHelpLine);
    // Trailing blanks are cut for display only; pickListedValueInto stores the text of the entry
    // itself.
    for (const ValueList::Entry& entry : list.entries) texts.entries.emplace_back(trimRight(entry.text));
    MenuRequest request{
        .style = systemMenuStyle(),
        .colours = {.endKey = key::kEscape},
        .place = {.corner = beside, .vertical = MenuPlace::Align::Corner, .horizontal = MenuPlace::Align::Corner},
        .delimiter = kNoMenuDelimiter};
    const MenuOutcome outcome = showMenu(request, texts);
    // Choices count from 1, so choice 3 gives index 2; anything outside the list means that
    // nothing was chosen.
    if (outcome.choice <= 0 || outcome.choice > static_cast<int>(list.entries.size())) return std::nullopt;
    return static_cast<std::size_t>(outcome.choice - 1);
}

std::optional<RecordNumber> chooseTableRecord(Table& table, std::vector<const ItemDescriptor*> fields, Point beside,
                                              RecordNumber position) {
    TableChoiceSource source(table, std::move(fields), {});
    if (source.count() == 0) return std::nullopt;
    source.heading = fromUtf8(kDefaultTitle);
    source.bottomText = fromUtf8(kHelpLine);
    MenuRequest request{
        .style = systemMenuStyle(),
        .colours = {.endKey = key::kEscape},
        .place = {.corner = beside, .vertical = MenuPlace::Align::Corner, .horizontal = MenuPlace::Align::Corner},
        .width = source.lineWidth() + 2,
        .preselected = source.indexOfTablePosition(position).value_or(0) + 1};
    request.style.search = true;
    request.style.ending = MenuStyle::Ending::Close;
    const MenuOutcome outcome = showChoiceList(request, source, 0, ChoiceMode::TableSelection);
    // An outcome that ended with Esc is refused even when it carries a valid line number.
    if (outcome.choice < 1 || outcome.choice > source.count() || outcome.key == key::kEscape) return std::nullopt;
    return source.tablePositionOf(outcome.choice - 1);
}

bool pickListedValueInto(const ItemDescriptor& item, Point beside, Record& record) {
    if (item.type != ItemType::CodeList || !item.values) return false;
    const auto chosen = chooseListedValue(*item.values, beside);
    return chosen && storeFieldText(item, item.values->entries[*chosen].text, record);
}

}  // namespace tuvak::inline menus
