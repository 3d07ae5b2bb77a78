/*
 * Translates between an item's description and its eight packed words, in two separate steps.
 * wordsOfItem and itemOfWords settle what each field means for the item's type, while
 * writeItemWords and readItemWords only shift bits, so a text form can use the first pair without
 * the second. The way back does not copy everything: some fields are derived anew from others or
 * dropped.
 */
#include "tables/format/item_words.h"

#include <cstdlib>

#include "runtime/number_text.h"

namespace tuvak::inline tables {
namespace {

// The first word holds the type in 5 bits, the subtype in 6 and the position in 5; the third holds
// the length in 11 bits and the decimals in 5. Type 4, subtype 1, position 3 gives 4 + 32 + 6144 =
// 6180.
constexpr int kTypeMask = 0x1F;
constexpr int kSubtypeShift = 5;
constexpr int kSubtypeMask = 0x3F;
constexpr int kTopFieldShift = 11;
constexpr int kLengthMask = 0x7FF;
constexpr std::uint32_t kCounterLinkBias = 100;

[[nodiscard]] bool hasCodePageBits(ItemType type) {
    return type == ItemType::Text || type == ItemType::VariableText || type == ItemType::Memo ||
           type == ItemType::DbfMemo || type == ItemType::PictureName;
}

[[nodiscard]] bool isStoredType(int number) {
    // One bit for each number of `ItemType`, and for the spare ones above it.
    constexpr std::uint32_t kStoredTypes = 0b1110'1111'1110'1110'1111'1110'0111'1110;
    // The range test must come first, since shifting by a negative number or by 32 is undefined.
    // Numbers such as 0, 7 and 16 have a clear bit and are refused.
    return number >= 0 && number <= kTypeMask && (kStoredTypes >> number & 1);
}

}  // namespace

ItemWords wordsOfItem(const ItemDescriptor& item) {
    ItemWords words{.type = static_cast<int>(item.type),
                    .subtype = item.subtype.byte(),
                    .position = item.bitPosition,
                    .offset = item.offset / kWordBytes,
                    .length = item.length,
                    .decimals = item.decimals,
                    .separator = item.display.separator,
                    .link = item.mayBeEmpty ? 1U : 0U,
                    .picture = item.display.picture.word(),
                    .widthCode = item.display.widthCode};
    // Offset 7 with code page 2 becomes word 3 and position 1 | 4 = 5.
    if (hasCodePageBits(item.type)) words.position = item.offset % kWordBytes | item.codePage << 1;
    if (item.type == ItemType::CodeList) words.subtype = item.codePage;
    if (item.type == ItemType::Counter) words.link = words.offset + kCounterLinkBias;
    if (item.type == ItemType::VariableText) {
        // Length bytes may stand at odd addresses, so this offset stays in bytes. The length and
        // link fields describe the variable part of the whole record instead of this item.
        words.position = item.codePage << 1;
        words.offset = item.offset;
        words.length = item.variable.lengthsEnd;
        words.link = static_cast<std::uint32_t>(item.variable.fixedBytes) << kWordBits | item.variable.lengthsStart;
    }
    return words;
}

std::optional<ItemDescriptor> itemOfWords(const ItemWords& words) {
    if (!isStoredType(words.type)) return std::nullopt;
    ItemDescriptor item{.type = static_cast<ItemType>(words.type),
                        .subtype = ItemSubtype(static_cast<std::uint8_t>(words.subtype)),
                        .offset = words.offset * kWordBytes,
                        .length = words.length,
                        .decimals = words.decimals,
                        .display = {.separator = words.separator,
                                    .picture = ItemPicture::fromWord(words.picture),
                                    .widthCode = words.widthCode}};
    if (hasCodePageBits(item.type)) {
        item.offset += words.position & 1;
        item.codePage = words.position >> 1;
    } else if (item.type == ItemType::Digits) {
        item.bitPosition = words.position % kDigitsPerWord;
    } else if (item.isBitField()) {
        item.bitPosition = words.position;
    }

    // Reverses the swap in wordsOfItem and leaves the item a plain subtype.
    if (item.type == ItemType::CodeList) item.codePage = std::exchange(item.subtype, ItemSubtype()).byte();
    // For other types the link holds other things, so a 1 there says nothing about being empty.
    if (item.type == ItemType::Decimal) item.mayBeEmpty = words.link == 1;
    if (item.isOutside() || item.type == ItemType::Computed) item.length = 0;
    if (item.type == ItemType::VariableText) {
        item.offset = words.offset;
        // The length field held the end of the length bytes, so the text's own length has to come
        // from its width code.
        item.length = std::abs(splitWidthCode(words.widthCode).width);
    }
    return item;
}

// Type, subtype and position are not masked, so callers must keep them within 5, 6 and 5 bits. The
// length is cut to its low 11 bits so that it cannot spill into the decimals.
void writeItemWords(ByteWriter& writer, const ItemWords& words) {
    writer
        .u16(static_cast<std::uint16_t>(words.type | words.subtype << kSubtypeShift | words.position << kTopFieldShift))
        .u16(static_cast<std::uint16_t>(words.offset))
        .u16(static_cast<std::uint16_t>((words.length & kLengthMask) | words.decimals << kTopFieldShift))
        .u16(words.separator)
        .u32(words.link)
        .i16(words.picture)
        .i16(words.widthCode);
}

ItemWords readItemWords(ByteReader& reader) {
    const int first = reader.u16();
    const int offset = reader.u16();
    const int third = reader.u16();
    // Initialisers in braces run from left to right, so the reads below follow the stored order;
    // reordering the fields would break that.
    return {.type = first & kTypeMask,
            .subtype = first >> kSubtypeShift & kSubtypeMask,
            .position = first >> kTopFieldShift,
            .offset = offset,
            .length = third & kLengthMask,
            .decimals = third >> kTopFieldShift,
            .separator = reader.u16(),
            .link = reader.u32(),
            .picture = reader.i16(),
            .widthCode = reader.i16()};
}

}  // namespace tuvak::inline tables
