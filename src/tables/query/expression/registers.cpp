/*
 * Turns the notation for registers and text slots into references and computed items, and hands
 * the lettered registers over as the parameter list. All of it works on the calling thread's
 * WorkRegisters. Compiling a reference may lengthen a slot, and the text then keeps that length
 * for later references.
 */
#include "tables/query/expression/registers.h"

#include "interp/parameter_list.h"
#include "runtime/letters.h"
#include "tables/query/expression/expression_parser.h"
#include "tables/thread_state.h"

namespace tuvak::inline tables {
namespace {

constexpr int kLongestTextSlot = 32767;
constexpr std::int16_t kRegisterWidth = 12;

}  // namespace

WorkRegisters& workRegisters() { return tablesThread().registers.get(); }

void setParameterListFromRegisters() {
    constexpr int kLetterCount = 26;
    std::vector<NumericValue> values(kLetterCount);
    // Registers outside 1 to 26 are passed over, and letters without an entry keep a default
    // value. Register 3 lands in values[2].
    for (const auto& [number, value] : workRegisters().numbers) {
        if (number >= 1 && number <= kLetterCount) values[number - 1] = value;
    }
    setParameterList(std::move(values));
}

std::optional<SlotReference> parseSlotReference(ArgumentScanner& arguments, SlotGrowth growth) {
    AnswerCursor cursor(arguments);
    const std::optional<int> slot = cursor.readCount();
    if (!slot || !cursor.accept(']')) return std::nullopt;
    std::optional<Subrange> range = parseSubrangeSpec(arguments);
    if (!range) return std::nullopt;

    std::string& text = workRegisters().texts[*slot];
    // A range left open is measured against the present text, so a new, empty slot yields length 0
    // and is refused below.
    if (range->start < 0 || range->length <= 0) range = range->within(static_cast<int>(text.size()));
    const int end = range->start + range->length;
    if (range->length == 0 || end > kLongestTextSlot) return std::nullopt;
    // With a text of 8 bytes, start 4 and length 6 give end 10, so two blanks are added. Under
    // Keep the range may reach past the text.
    if (growth == SlotGrowth::Grow && end > std::ssize(text)) text.resize(end, ' ');
    return SlotReference{*slot, *range};
}

std::optional<ItemDescriptor> readRegisterItem(ArgumentScanner& arguments, const FieldName& name) {
    const FieldScope noFields;
    const ExpressionPtr value = ExpressionParser(arguments, noFields).pseudoField(name);
    if (!value) return std::nullopt;

    ItemDescriptor item{.name = name.name,
                        .type = ItemType::Computed,
                        .display = {.widthCode = kRegisterWidth},
                        .formula = {.compiled = value}};
    ComputedKind kind = ComputedKind::Number;
    if (value->holdsText()) {
        // The text is run once over an empty record to learn its present length, which becomes the
        // item's width.
        RecordFrame frame{RecordView()};
        kind = ComputedKind::Text;
        item.display.widthCode = static_cast<std::int16_t>(value->text(frame).size());
    } else if (const auto* place = dynamic_cast<const Place*>(value.get())) {
        item.decimals = std::max(place->decimals(), 0);
    } else if (!equalsNoCase(name.name, "xh")) {
        kind = equalsNoCase(name.name, "xb") ? ComputedKind::Date : ComputedKind::DateTime;
    }
    item.subtype = kind;
    return item;
}

}  // namespace tuvak::inline tables
