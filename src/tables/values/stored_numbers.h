#pragma once

#include "runtime/number.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

// The stored forms of the items that programs see as numbers. `bytes` are the `valueBytes()` of one value.

namespace tuvak::inline tables {

/// Too few bytes read as zero.
NumericValue decodeStoredNumber(const ItemDescriptor& item, RecordView bytes);

/// False, with the bytes unchanged, when the value does not fit.
[[nodiscard]] bool encodeStoredNumber(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes);

/// Whether the item holds a decimal number in groups of four digits in a record of its own, the most frequent stored
/// form, whose bytes the two routines below take without going through the others.
[[nodiscard]] inline bool isPlainGroupedDecimal(const ItemDescriptor& item) {
    return item.type == ItemType::Decimal && item.decimalKind() == DecimalKind::Groups && !item.isGrouped();
}
/// The `valueBytes()` of such an item.
[[nodiscard]] inline int groupedDecimalBytes(const ItemDescriptor& item) { return item.length * kWordBytes; }
/// As `decodeStoredNumber` and `encodeStoredNumber` for such an item, with its `valueBytes()`.
NumericValue decodeDecimalGroups(const ItemDescriptor& item, RecordView bytes);
[[nodiscard]] bool encodeDecimalGroups(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes);

unsigned loadBits(const ItemDescriptor& item, RecordView bytes);
void storeBits(const ItemDescriptor& item, unsigned value, RecordSpan bytes);

}  // namespace tuvak::inline tables
