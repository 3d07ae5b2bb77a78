/*
 * Translates sort keys between their description in terms of a relation's items and the fixed
 * eight-byte record that files hold. Encoding computes a word position and an offset from the
 * item's place. Decoding does not invert that arithmetic directly: it proposes a candidate for
 * items of the stored type and accepts the first that encodes back to the same record. A change to
 * the encoding therefore needs its counterpart in `keyWithin`, or stored keys stop being found.
 */
#include "tables/query/keys/stored_keys.h"

#include <algorithm>

#include "runtime/letters.h"

namespace tuvak::inline tables {
namespace {

// The low five bits hold the type and the upper three the variant: type 3 with variant 2 gives 67,
// and 67 & 31 is 3, 67 >> 5 is 2.
constexpr int kVariantShift = 5;
constexpr int kTypeMask = (1 << kVariantShift) - 1;

/// The characters or digits that share a word; 0 for a type of which no part can be a key.
int unitsPerWord(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Text:
        case ItemType::PictureName: return item.holdsText() ? kWordBytes : 0;
        case ItemType::Digits: return kDigitsPerWord;
        case ItemType::PackedName: return static_cast<int>(kPackedCharsPerWord);
        case ItemType::WideText: return 1;
        default: return 0;
    }
}

/// The item's first character or digit, counted from the start of the record.
int firstUnit(const ItemDescriptor& item) {
    return item.offset / kWordBytes * unitsPerWord(item) + item.offset % kWordBytes + item.bitPosition;
}

[[nodiscard]] bool hasOwnOrigin(const ItemDescriptor& item) {
    return item.isGrouped() || item.type == ItemType::VariableText;
}

/// The key that the stored one would be if it lay in this item.
KeyDescriptor keyWithin(const ItemDescriptor& item, const StoredKey& stored) {
    KeyDescriptor key{.field = {.item = item}, .mode = stored.mode};
    if (item.holdsPeriod()) {
        key.field.selector = item.isBitField() ? stored.type >> kVariantShift : stored.offset;
    } else if (lastSelectorOf(item) > 0) {
        key.field.selector = stored.offset;
    } else if (item.holdsText() || item.type == ItemType::Digits) {
        // May be negative when the part starts in a later word than the item. With four digits to
        // a word, an item from digit 13 and a stored position 4, offset 2 give origin -3 and start
        // 5.
        const int origin = hasOwnOrigin(item) ? 0 : firstUnit(item) - stored.position * unitsPerWord(item);
        const Subrange range{stored.offset - origin, stored.length};
        // A part that covers the whole item leaves the range at its default.
        if (range != Subrange{0, item.length}) key.field.range = range;
    }
    return key;
}

}  // namespace

StoredKey StoredKey::read(ByteReader& bytes) {
    // Braces evaluate their elements from left to right, so the reads follow the order in which
    // `write` puts the fields.
    return {bytes.u16(), bytes.u8(), bytes.read<std::int8_t>(), bytes.u16(), bytes.u16()};
}

void StoredKey::write(ByteWriter& bytes) const {
    bytes.u16(position).u8(type).u8(static_cast<std::uint8_t>(mode)).u16(length).u16(offset);
}

std::optional<StoredKey> encodeKey(const KeyDescriptor& key) {
    const auto& [item, range, selector] = key.field;
    if (item.type == ItemType::Computed || range.start < 0 || range.length < 0) return std::nullopt;
    int position = item.offset / kWordBytes;
    int variant = item.subtype.byte();
    int length = item.length;
    int offset = item.isBitField() ? item.bitPosition : item.offset % kWordBytes;
    // The offset already holds the bit position here, so the selector takes the variant's bits.
    if (item.holdsPeriod() && item.isBitField()) {
        variant = selector;
    } else if (lastSelectorOf(item) > 0) {
        offset = selector;
    } else if (hasOwnOrigin(item) && (item.holdsText() || item.type == ItemType::Digits)) {
        position = item.offset;
        offset = range.start;
        length = key.field.capacity();
    } else if (const int units = unitsPerWord(item)) {
        position = (firstUnit(item) + range.start) / units;
        offset = (firstUnit(item) + range.start) % units;
        length = key.field.capacity();
    }
    // Must follow the branches above, which may have set a byte offset.
    if (item.isGrouped()) position = static_cast<int>(item.id());
    return StoredKey{static_cast<std::uint16_t>(position),
                     static_cast<std::uint8_t>(static_cast<int>(item.type) | variant << kVariantShift),
                     static_cast<std::int8_t>(key.mode), static_cast<std::uint16_t>(length),
                     static_cast<std::uint16_t>(offset)};
}

std::optional<KeyDescriptor> decodeKey(const StoredKey& stored, const RelationDefinition& definition) {
    for (const ItemDescriptor& item : definition.items) {
        if (static_cast<int>(item.type) != (stored.type & kTypeMask)) continue;
        for (int index = 1; index <= std::max(item.arrayCount, 1); ++index) {
            KeyDescriptor key = keyWithin(itemElement(item, index), stored);
            // A candidate that starts before its item has a negative range start, so `encodeKey`
            // yields nothing, which never equals `stored`.
            if (key.field.selector <= lastSelectorOf(item) && encodeKey(key) == stored) return key;
        }
    }
    return std::nullopt;
}

}  // namespace tuvak::inline tables
