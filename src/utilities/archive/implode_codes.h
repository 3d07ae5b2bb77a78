#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

// The fixed codes of the implode method, which its compressor and decompressor share.

namespace tuvak::inline utilities::implode {

/// Bits in the order of the stream: the first is the lowest.
struct Code {
    std::uint32_t bits = 0;
    int length = 0;
};

inline constexpr int kLongestCode = 13;

/// Canonical codes for the given lengths, complemented, and sent from their highest bit.
template <std::size_t Count>
constexpr std::array<Code, Count> codesOf(const std::array<std::uint8_t, Count>& lengths) {
    std::array<Code, Count> codes{};
    std::uint32_t next = 0;
    for (int length = 1; length <= kLongestCode; ++length, next <<= 1) {
        for (std::size_t symbol = 0; symbol < Count; ++symbol) {
            if (lengths[symbol] != length) continue;
            codes[symbol].length = length;
            for (int bit = 0; bit < length; ++bit) codes[symbol].bits |= (~next >> bit & 1) << (length - 1 - bit);
            ++next;
        }
    }
    return codes;
}

/// Code lengths written as one hexadecimal digit each.
template <std::size_t Size>
constexpr std::array<std::uint8_t, Size - 1> lengthsOf(const char (&digits)[Size]) {
    std::array<std::uint8_t, Size - 1> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = static_cast<std::uint8_t>(std::string_view("0123456789ABCD").find(digits[i]));
    }
    return lengths;
}

inline constexpr std::array<Code, 16> kLengthCodes = codesOf(lengthsOf("3233444555566677"));
inline constexpr std::array<int, 16> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr std::array<std::size_t, 16> kLengthBases = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};

// clang-format off
inline constexpr std::array<Code, 64> kDistanceCodes = codesOf(lengthsOf(
    "2445555666666666" "6666667777777777" "7777777777777777" "8888888888888888"));

inline constexpr std::array<Code, 256> kLiteralCodes = codesOf(lengthsOf(
    "BCCCCCCCC87CC7CC" "CCCCCCCCCCDCCCCC" "4A8CACA877897678" "76777787788CB79B"
    "C676657886B96766" "7B66679899B8B9C8" "C566656665B75655" "6A55558788ABBCCC"
    "DDDDDDDDDDDDDDDD" "DDDDDDDDDDDDDDDD" "DDDDDDDDDDDDDDDD" "CCCCCCCCCCCCCCCC"
    "CCCCCCCCCCCCCCCC" "CCCCCCCCCCCCCCCC" "DCDDDCDDDCDDDDCD" "DDCCCDDDDDDDDDDD"));
// clang-format on

inline constexpr std::size_t kShortestCopy = 2;
/// A copy of this length is the end of the stream.
inline constexpr std::size_t kEndCode = 519;
inline constexpr std::size_t kLargestDictionary = 4096;

/// How many low bits of the distance follow its symbol.
constexpr int lowDistanceBits(std::size_t copyLength, int dictionaryCode) {
    return copyLength == kShortestCopy ? 2 : dictionaryCode;
}

}  // namespace tuvak::inline utilities::implode
