#pragma once

#include <string>
#include <string_view>

#include "runtime/number.h"
#include "tables/format/item.h"
#include "tables/format/record.h"
#include "tables/values/stored_numbers.h"

// The one accessor of fields. `record` is the whole record (the whole joined record for an item with
// a shift). Bytes that lie outside it, and absent items of a grouped record, read as empty.

namespace tuvak::inline tables {

namespace field_detail {
NumericValue fetchOtherValue(const ItemDescriptor& item, RecordView record);
[[nodiscard]] bool storeOtherValue(const ItemDescriptor& item, const NumericValue& value, RecordRef record);

/// The bytes of an item that `isPlainGroupedDecimal`; empty where the record is too short.
template <typename Byte>
std::span<Byte> groupedDecimalPart(const ItemDescriptor& item, std::span<Byte> record) {
    const auto start = static_cast<std::size_t>(item.shift + item.offset);
    const auto size = static_cast<std::size_t>(groupedDecimalBytes(item));
    return start + size <= record.size() ? record.subspan(start, size) : std::span<Byte>();
}
}  // namespace field_detail

/// The value as a number with the item's decimal places. Dates are day numbers counted from 1830,
/// periods month numbers from 1840 (0 = none), an "hm" time is minutes, a date with time is a time
/// stamp; a text is parsed; an outside item gives the second half of its reference.
inline NumericValue fetchFieldValue(const ItemDescriptor& item, RecordView record) {
    if (isPlainGroupedDecimal(item)) {
        if (const RecordView bytes = field_detail::groupedDecimalPart(item, record); !bytes.empty())
            return decodeDecimalGroups(item, bytes);
    }
    return field_detail::fetchOtherValue(item, record);
}

/// The inverse; the value is rounded to the item's decimal places. False, with the field unchanged
/// and nothing reported, when it does not fit.
[[nodiscard]] inline bool storeFieldValue(const ItemDescriptor& item, const NumericValue& value, RecordRef record) {
    if (isPlainGroupedDecimal(item)) {
        const RecordSpan bytes = field_detail::groupedDecimalPart(item, record.bytes);
        return !bytes.empty() && encodeDecimalGroups(item, value, bytes);
    }
    return field_detail::storeOtherValue(item, value, record);
}

/// The value as a text in the internal code page. A fixed text comes in its full length with zero
/// bytes as blanks; a code list gives the text of its code, a memo its whole content, and any other
/// item its display form.
std::string fetchFieldText(const ItemDescriptor& item, RecordView record);

namespace field_detail {
[[nodiscard]] bool storeOtherText(const ItemDescriptor& item, std::string_view text, RecordRef record);

/// The bytes of a text of characters in a field of fixed length outside any group, where `text` fits into them
/// whole; else empty.
inline RecordSpan fittingTextPart(const ItemDescriptor& item, std::string_view text, RecordSpan record) {
    const bool isCharacters = item.type == ItemType::Text && item.textKind() < TextKind::Number && !item.isGrouped();
    const auto start = static_cast<std::size_t>(item.shift + item.offset);
    const auto size = static_cast<std::size_t>(item.length);
    return isCharacters && text.size() <= size && start + size <= record.size() ? record.subspan(start, size)
                                                                                : RecordSpan();
}
/// Copies the text into such bytes, padded with blanks, in the item's code page.
void copyFittingText(const ItemDescriptor& item, std::string_view text, RecordSpan bytes);
}  // namespace field_detail

/// Stores a text, cut or blank-padded to the field; a memo holds it until the record is written. For
/// an item that is no text it is parsed as by `textToNumberValue`. False when that does not fit.
[[nodiscard]] inline bool storeFieldText(const ItemDescriptor& item, std::string_view text, RecordRef record) {
    if (const RecordSpan bytes = field_detail::fittingTextPart(item, text, record.bytes); !bytes.empty()) {
        field_detail::copyFittingText(item, text, bytes);
        return true;
    }
    return field_detail::storeOtherText(item, text, record);
}

/// The stored bytes, without conversion or copy: `valueBytes()` of them, the present text of a
/// variable text, the node's value in a grouped record. Empty for a computed item.
RecordView fieldBytes(const ItemDescriptor& item, RecordView record);

/// Replaces the stored bytes. A variable text is resized; anything else is cut or filled up.
void storeFieldBytes(const ItemDescriptor& item, RecordView bytes, RecordRef record);

/// The raw content of an item that `isBitField()`.
unsigned fetchBitField(const ItemDescriptor& item, RecordView record);
void storeBitField(const ItemDescriptor& item, unsigned value, RecordRef record);

/// Copies one item between two records of the same definition; of an outside item the reference.
void moveFieldValue(const ItemDescriptor& item, RecordView source, RecordRef target);

/// Sets the field to blanks, zero or no memo.
void clearField(const ItemDescriptor& item, RecordRef record);

}  // namespace tuvak::inline tables
