#pragma once

#include <optional>
#include <vector>

#include "tables/query/fields/field_names.h"

namespace tuvak::inline tables {

struct FieldList {
    std::vector<ItemDescriptor> fields;
    /// The list was empty or ended with "!". To a listing that means all further fields, to a utility that pairs
    /// fields it is the mark for pairing them by name.
    bool open = false;
};

/// Reads "a,b,c." or "a,b!", or "=-a-b." for all fields of the first table but those named. Errors: 69 unknown name,
/// 83 no end mark, 102 name too long.
[[nodiscard]] std::optional<FieldList> parseFieldNameList(ArgumentScanner& arguments, const FieldScope& scope);

/// Whether a record of one definition is, byte for byte, a record of the other.
[[nodiscard]] bool sameFieldLayout(const RelationDefinition& a, const RelationDefinition& b);

}  // namespace tuvak::inline tables
