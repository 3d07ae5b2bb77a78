/*
 * Works out from an item's type, subtype and length whether it holds a date, period or date with
 * time, how many bytes it takes, and where one array element lies. storageBytes and itemElement
 * must pack arrays by the same rule: both use fieldsPerWord for bit fields and a running nibble
 * count for digits. If only one is changed, elements no longer match the space counted for them.
 */
#include "tables/format/item.h"

#include <algorithm>
#include <limits>

#include "runtime/letters.h"

namespace tuvak::inline tables {
namespace {

constexpr int kCharsPerPackedWord = static_cast<int>(kPackedCharsPerWord);

int wordsFor(int units, int unitsPerWord) { return (units + unitsPerWord - 1) / unitsPerWord; }

// A field does not cross a word boundary, so 5-bit fields go three to a word and one bit stays
// unused. The clamp prevents division by zero and keeps the result at least 1.
int fieldsPerWord(const ItemDescriptor& item) { return kWordBits / std::clamp(item.length, 1, kWordBits); }

}  // namespace

const ValueList::Entry* ValueList::find(unsigned code) const {
    // With duplicate codes the first entry wins. The returned pointer refers into `entries` and is
    // valid only until that vector changes.
    const auto found = std::ranges::find(entries, code, &Entry::code);
    return found == entries.end() ? nullptr : &*found;
}

bool ItemDescriptor::holdsDate() const {
    return type == ItemType::ShortDate || (type == ItemType::Date && subtype.isPlain()) ||
           (type == ItemType::Text && textKind() == TextKind::Date) ||
           (type == ItemType::Computed && computedKind() == ComputedKind::Date);
}

bool ItemDescriptor::holdsPeriod() const {
    return type == ItemType::ShortPeriod || type == ItemType::Period ||
           (type == ItemType::Text && textKind() == TextKind::Period && length != kStampTextLength) ||
           (type == ItemType::Computed && computedKind() == ComputedKind::Period);
}

bool ItemDescriptor::holdsDateTime() const {
    switch (type) {
        case ItemType::DateTime: return true;
        case ItemType::Date: return !subtype.isPlain();
        case ItemType::Computed: return computedKind() == ComputedKind::DateTime;
        case ItemType::Text:
            return textKind() == TextKind::DateTime || (textKind() == TextKind::Period && length == kStampTextLength);
        default: return false;
    }
}

int ItemDescriptor::valueBytes() const {
    switch (type) {
        case ItemType::None:
        case ItemType::Computed: return 0;
        case ItemType::Integer:
        case ItemType::CodeList:
        case ItemType::ShortPeriod:
        case ItemType::Period:
        case ItemType::ShortDate: return kWordBytes;
        case ItemType::Date: return subtype.isPlain() ? kWordBytes : 2 * kWordBytes;
        case ItemType::DateTime: return 3 * kWordBytes;
        case ItemType::Counter: return subtype.isPlain() ? 3 * kWordBytes : length;
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::WideText: return length * kWordBytes;
        case ItemType::Digits: return (bitPosition + length + 1) / 2;
        // Skipped leading characters count too, because the size runs from the word at `offset`: 7
        // characters from position 1 reach into a third word, giving 6 bytes.
        case ItemType::PackedName: return wordsFor(bitPosition + length, kCharsPerPackedWord) * kWordBytes;
        case ItemType::VariableText: return 1;
        case ItemType::Memo:
        case ItemType::Picture:
        case ItemType::File: return kReferenceBytes;
        case ItemType::DbfMemo: return length > 0 ? length : kDbfReferenceBytes;
        default: return length;
    }
}

int ItemDescriptor::storageBytes() const {
    if (arrayCount == 0) return valueBytes();
    if (isBitField()) return wordsFor(arrayCount, fieldsPerWord(*this)) * kWordBytes;
    // Elements follow nibble by nibble and only the total is rounded up: three elements of 3
    // digits take 5 bytes, not 6.
    if (type == ItemType::Digits) return (bitPosition + arrayCount * length + 1) / 2;
    return arrayCount * valueBytes();
}

int ItemDescriptor::textCapacity() const {
    return isOutside() || type == ItemType::Computed ? std::numeric_limits<int>::max() : length;
}

ItemDescriptor itemElement(const ItemDescriptor& item, int index) {
    ItemDescriptor element = item;
    if (index < 1 || item.arrayCount == 0) return element;
    element.arrayCount = 0;
    const int before = index - 1;
    if (item.isGrouped()) {
        element.place.occurrence = before;
    } else if (item.isBitField()) {
        const int perWord = fieldsPerWord(item);
        // Elements fill a word from its top bits down. With 5-bit fields, element 1 gets position
        // 11, element 3 position 1, and element 4 starts the next word at 11.
        element.placeAt(item.offset + before / perWord * kWordBytes, kWordBits - (before % perWord + 1) * item.length);
    } else if (item.type == ItemType::Digits) {
        const int nibble = item.bitPosition + before * item.length;
        element.placeAt(item.offset + nibble / kDigitsPerWord * kWordBytes, nibble % kDigitsPerWord);
    } else {
        element.offset += before * item.valueBytes();
    }
    return element;
}

}  // namespace tuvak::inline tables
