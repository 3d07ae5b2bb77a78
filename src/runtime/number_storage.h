#pragma once

// The forms in which files hold numbers. Words and limbs stand most significant first. In a negative number the words
// from the last one up to the last that is not zero are negated, and each word before them holds -1 - word.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/number.h"

namespace tuvak::inline runtime {

/// The limb that marks an empty value.
inline constexpr std::int32_t kEmptyLimb = 0x40000000;

namespace number {

/// Words of four digits. A number beyond the range reports error 244 and gives zero.
NumericValue fromWords16(std::span<const std::int16_t> words, int tag = 0);
/// False, reporting nothing, when the words cannot hold the digits.
[[nodiscard]] bool toWords16(const NumericValue& value, std::span<std::int16_t> words);

/// Limbs of nine digits; otherwise as for words. kEmptyLimb stands for the empty value.
NumericValue fromLimbs(std::span<const std::int32_t> limbs, int tag = 0);
bool toLimbs(const NumericValue& value, std::span<std::int32_t> limbs);

/// A whole value with its tag in numberFormat().valueBytes() little-endian bytes: limbs, a 64-bit integer or a double.
std::string toImage(const NumericValue& value);
/// Zero when the image is too short.
NumericValue fromImage(std::string_view image);

}  // namespace number

/// A little-endian signed integer of 1 to 8 bytes.
std::int64_t getSignedLe(std::string_view bytes);
/// Stores the low bytes of the value; false when they do not hold all of it.
bool storeIntBytesChecked(std::int64_t value, std::span<char> bytes);

}  // namespace tuvak::inline runtime
