#pragma once

#include <string>

#include "runtime/number.h"
#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// Compiles the `expressionText` of every computed item. One may use others, in any order, but not itself. False after
/// an error.
[[nodiscard]] bool compileComputedItems(RelationDefinition& definition);

/// The value of a computed item, given the table's own record (without the item's shift): a number with the item's
/// decimal places, or the text as the expression gives it, not padded.
NumericValue evalComputedNumber(const ItemDescriptor& item, RecordView record);
std::string evalComputedText(const ItemDescriptor& item, RecordView record);

}  // namespace tuvak::inline tables
