#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The length that stands before a stored text: one byte for 0 to 127, else two, big-endian with the top bit set.
namespace tuvak::inline runtime {

constexpr std::size_t kMaxPrefixedLength = 32767;
constexpr std::size_t kMaxShortPrefixedLength = 127;

struct LengthPrefix {
    std::size_t length = 0;  ///< of the text; the prefix does not count
    std::size_t size = 0;    ///< of the prefix: 1 or 2
};

constexpr std::size_t lenPrefixSize(std::size_t length) { return length <= kMaxShortPrefixedLength ? 1 : 2; }

/// The prefix at the start of the bytes; none when they end inside it. A short length in two bytes is accepted.
[[nodiscard]] std::optional<LengthPrefix> lenPrefixRead(std::string_view bytes);

/// The text behind the prefix; none when the bytes end before it does.
[[nodiscard]] std::optional<std::string_view> lenPrefixText(std::string_view bytes);

/// Stores a prefix and returns its size; 0 when the length is too great or the room too small.
std::size_t lenPrefixWrite(std::span<char> room, std::size_t length);

/// Appends the prefix and the text. False, and nothing appended, when the text is too long.
bool appendLenPrefixed(std::string& target, std::string_view text);

}  // namespace tuvak::inline runtime
