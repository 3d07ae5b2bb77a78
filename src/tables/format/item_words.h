#pragma once

#include <cstdint>
#include <optional>

#include "runtime/bytes.h"
#include "tables/format/item.h"

namespace tuvak::inline tables {

/// The eight words in front of an item's name, as the stored definitions and the ".rdf" text give them.
struct ItemWords {
    int type = 0;
    int subtype = 0;
    int position = 0;  ///< bit position; for texts the odd byte and, above it, the code page
    int offset = 0;    ///< in words; for a variable text in bytes
    int length = 0;
    int decimals = 0;
    std::uint16_t separator = 0;
    std::uint32_t link = 0;  ///< words 4 and 5, whose meaning depends on the type
    std::int16_t picture = 0;
    std::int16_t widthCode = 0;
};

inline constexpr std::size_t kItemWordsBytes = 16;

ItemWords wordsOfItem(const ItemDescriptor& item);
/// Without name, array count, value list and expression. Nothing for a type that no table stores.
[[nodiscard]] std::optional<ItemDescriptor> itemOfWords(const ItemWords& words);

void writeItemWords(ByteWriter& writer, const ItemWords& words);
ItemWords readItemWords(ByteReader& reader);

}  // namespace tuvak::inline tables
