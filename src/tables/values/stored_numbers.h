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
namespace stored_detail {
/// Up to this many groups of a value that is not negative are read and written in line.
inline constexpr std::size_t kGroupsInLine = 4;
inline constexpr int kGroupBase = 10000;
inline constexpr std::int16_t kEmptyGroup = 0x4000;

NumericValue decodeAnyGroups(const ItemDescriptor& item, RecordView bytes);
[[nodiscard]] bool encodeAnyGroups(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes);
}  // namespace stored_detail

/// The in-line part of the two routines below: a value of `decimals` places that is not negative, in `bytes` of one to
/// four groups. False, with nothing read or written, where the general routine must decide.
[[nodiscard]] inline bool decodeGroupsInLine(int decimals, RecordView bytes, NumericValue& value) {
    using namespace stored_detail;
    const std::size_t count = bytes.size() / kWordBytes;
    const auto groupAt = [bytes](std::size_t index) {
        return static_cast<std::int16_t>(loadWord(bytes.data() + index * kWordBytes));
    };
    if (count - 1 >= kGroupsInLine || groupAt(0) < 0 || groupAt(0) == kEmptyGroup) return false;
    // Summed as the general routine sums them, damaged groups as they stand.
    std::int64_t digits = 0;
    for (std::size_t index = 0; index < count; ++index) digits = digits * kGroupBase + groupAt(index);
    value = NumericValue(digits, decimals);
    return true;
}
[[nodiscard]] inline bool encodeGroupsInLine(int decimals, const NumericValue& value, RecordSpan bytes) {
    using namespace stored_detail;
    const std::size_t count = bytes.size() / kWordBytes;
    if (count - 1 >= kGroupsInLine || !value.isSmall() || value.tag() != decimals || value.smallDigits() < 0 ||
        value.smallDigits() >= kPowersOfTen[count * kDigitsPerWord])
        return false;
    auto rest = static_cast<std::uint64_t>(value.smallDigits());
    for (std::size_t index = count; index-- > 0; rest /= kGroupBase)
        storeWord(bytes.data() + index * kWordBytes, static_cast<std::uint16_t>(rest % kGroupBase));
    return true;
}

/// As `decodeStoredNumber` and `encodeStoredNumber` for such an item, with its `valueBytes()`.
inline NumericValue decodeDecimalGroups(const ItemDescriptor& item, RecordView bytes) {
    NumericValue value;
    return decodeGroupsInLine(item.decimals, bytes, value) ? value : stored_detail::decodeAnyGroups(item, bytes);
}
[[nodiscard]] inline bool encodeDecimalGroups(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    return encodeGroupsInLine(item.decimals, value, bytes) || stored_detail::encodeAnyGroups(item, value, bytes);
}

unsigned loadBits(const ItemDescriptor& item, RecordView bytes);
void storeBits(const ItemDescriptor& item, unsigned value, RecordSpan bytes);

}  // namespace tuvak::inline tables
