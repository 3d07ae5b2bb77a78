/*
 * Converts between a length and the one or two bytes that stand before a text. Reading checks that
 * the bytes are there before it uses them; writing reports a refusal as size 0, which
 * appendLenPrefixed turns into false.
 */
#include "runtime/length_prefix.h"

#include <cstdint>

namespace tuvak::inline runtime {
namespace {

constexpr std::size_t kLongMark = 0x80;

}  // namespace

std::optional<LengthPrefix> lenPrefixRead(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t first = static_cast<std::uint8_t>(bytes[0]);
    if (first < kLongMark) return LengthPrefix{first, 1};
    if (bytes.size() < 2) return std::nullopt;
    // 0x81 0x2C gives 1 << 8 | 44, which is 300.
    return LengthPrefix{(first - kLongMark) << 8 | static_cast<std::uint8_t>(bytes[1]), 2};
}

std::optional<std::string_view> lenPrefixText(std::string_view bytes) {
    const auto prefix = lenPrefixRead(bytes);
    if (!prefix || prefix->size + prefix->length > bytes.size()) return std::nullopt;
    return bytes.substr(prefix->size, prefix->length);
}

std::size_t lenPrefixWrite(std::span<char> room, std::size_t length) {
    const std::size_t size = lenPrefixSize(length);
    // Both refusals come before the first store, so the room stays untouched.
    if (length > kMaxPrefixedLength || size > room.size()) return 0;
    if (size == 2) room[0] = static_cast<char>(kLongMark | length >> 8);
    // The cast keeps the low eight bits: for 300, 44 follows 0x81.
    room[size - 1] = static_cast<char>(length);
    return size;
}

bool appendLenPrefixed(std::string& target, std::string_view text) {
    char prefix[2];
    const std::size_t size = lenPrefixWrite(prefix, text.size());
    if (size > 0) target.append(prefix, size).append(text);
    return size > 0;
}

}  // namespace tuvak::inline runtime
