/*
 * Pairs the keys of a target with fields of a source as an answer names them, then copies values
 * across by those pairs. `parseFieldTransferList` reads the target's keys, takes the sources from
 * a second list or by name, and returns nothing at the first failure. Entry i of `sources` belongs
 * to key i, and `applyFieldMapping` relies on that when it walks both lists by one index.
 */
#include "tables/query/keys/field_mapping.h"

#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline tables {
namespace {

constexpr int kTargetKeysPrompt = 17;
constexpr int kSourceKeysPrompt = 18;

[[nodiscard]] bool checkTarget(const ItemDescriptor& item) {
    if (item.type != ItemType::Computed) return true;
    // Of the computed items only a register has no text of its own.
    rejectAnswer(item.formula.text.empty() ? Error::BadKeyTarget : Error::ComputedItemAsTarget);
    return false;
}

std::optional<FieldPart> findNamesake(const FieldPart& key, const FieldScope& target, const FieldScope& source) {
    FieldName name{.name = key.item.name};
    // A key on one element of an array is paired by its index too: element 3 of the target takes
    // element 3 of the source.
    if (const auto whole = target.find(name)) name.index = elementIndexOf(*whole, key.item);
    auto item = resolveQualifiedNameOrFail(source, name);
    if (!item) return std::nullopt;
    FieldPart part{.item = itemElement(*item, 1)};
    if (part.item.holdsText() || part.item.type == ItemType::Digits) part.range = key.range;
    return part;
}

}  // namespace

std::optional<FieldMapping> parseFieldTransferList(ArgumentScanner& arguments, const AskAnswer& ask,
                                                   const FieldScope& target, const FieldScope& source) {
    if (!ask(kTargetKeysPrompt)) return std::nullopt;
    auto keys = parseKeyList(arguments, target);
    if (!keys) return std::nullopt;
    FieldMapping mapping{.keys = std::move(*keys)};

    std::optional<KeyList> secondSet;
    // A lone "!" names no keys, so no second list is asked for and the mapping comes back empty.
    if (mapping.keys.open && !mapping.keys.empty()) {
        if (!ask(kSourceKeysPrompt) || !(secondSet = parseKeyList(arguments, source))) return std::nullopt;
        // Only the fields of the second list are used below; its modes and its own "!" change
        // nothing.
        if (secondSet->size() != mapping.keys.size()) return rejectAnswer(Error::KeyCountMismatch);
    }
    for (std::size_t i = 0; i < mapping.keys.size(); ++i) {
        const FieldPart& key = mapping.keys.keys[i].field;
        if (!checkTarget(key.item)) return std::nullopt;
        auto from = secondSet ? secondSet->keys[i].field : findNamesake(key, target, source);
        if (!from) return std::nullopt;
        // A part of a date is compared by the target's key, which needs the whole date for that.
        if (key.selector != 0) from->selector = 0;
        mapping.sources.push_back(std::move(*from));
    }
    return mapping;
}

bool applyFieldMapping(RecordRef target, RecordView source, const FieldMapping& mapping) {
    bool fits = true;
    for (std::size_t i = 0; i < mapping.sources.size(); ++i) {
        const FieldPart& from = mapping.sources[i];
        const FieldPart& to = mapping.keys.keys[i].field;
        const RecordRef record = target.whole ? RecordRef(*target.whole) : target;
        const bool asText = from.item.holdsText() && to.item.holdsText();
        // A value that does not fit clears the flag without ending the loop, so the remaining keys
        // are still filled.
        fits &= asText ? to.storeText(from.text(source), record) : to.storeNumber(from.number(source), record);
    }
    return fits;
}

}  // namespace tuvak::inline tables
