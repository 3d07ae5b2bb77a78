#pragma once

#include <optional>
#include <string_view>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// An item as a structure description states it: `name[arrayCount] code mark length decimals`.
struct ItemSpecification {
    std::string_view name;
    std::string_view code;  ///< two letters: "cc", "re", "dd" ...
    char mark = ' ';        ///< '*' hides the item, '!' fixes the separator behind it
    int length = 0;
    int decimals = 0;
    int arrayCount = 0;
};

/// The descriptor of a specification, not yet placed in a record. Errors: 76 unknown code, 118 bad
/// length, 242 a bit field without length.
[[nodiscard]] std::optional<ItemDescriptor> describeItem(const ItemSpecification& specification);

/// Appends the item to the definition. A name that is there already is error 89.
[[nodiscard]] bool compileItemType(RelationDefinition& definition, const ItemSpecification& specification);

/// The two-letter code by which a structure description would declare the item.
std::string_view itemTypeCode(const ItemDescriptor& item);

/// Places the items of a flat definition in the record, appends "vm" (unless `isIndex`), chooses
/// the separators of the default listing and sets the record length. It leaves room for the trailer
/// but adds no trailer items. In a key relation the whole-word items keep their order and come
/// last. False after error 118 when the record would be too long.
[[nodiscard]] bool layoutRecordItems(RelationDefinition& definition);

/// The item "vm" of an own table.
ItemDescriptor deletionMarkItem();

}  // namespace tuvak::inline tables
