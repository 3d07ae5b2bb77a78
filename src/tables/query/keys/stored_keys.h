#pragma once

#include <optional>

#include "runtime/bytes.h"
#include "tables/query/keys/key_list.h"

namespace tuvak::inline tables {

/// A key as files hold it.
struct StoredKey {
    static constexpr std::size_t kBytes = 8;

    /// In words. Of a variable text, the place of its length byte; of a grouped item, its id.
    std::uint16_t position = 0;
    /// The item type, and from bit 5 on its subtype or the part of a period.
    std::uint8_t type = 0;
    std::int8_t mode = 0;
    std::uint16_t length = 0;
    /// The first bit, digit or character within the word, or the part of a date.
    std::uint16_t offset = 0;

    static StoredKey read(ByteReader& bytes);
    void write(ByteWriter& bytes) const;

    bool operator==(const StoredKey&) const = default;
};

/// Nothing for a key that has no place in the record: a computed item, or a part counted from a text's end.
[[nodiscard]] std::optional<StoredKey> encodeKey(const KeyDescriptor& key);

/// Nothing when no field of the definition lies there.
[[nodiscard]] std::optional<KeyDescriptor> decodeKey(const StoredKey& stored, const RelationDefinition& definition);

}  // namespace tuvak::inline tables
