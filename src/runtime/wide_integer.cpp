#include "runtime/wide_integer.h"

#include <algorithm>

namespace tuvak::inline runtime {

namespace {
constexpr int kWordBits = 32;
}

WideInteger::WideInteger(std::uint64_t value)
    : words_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> kWordBits)} {}

WideInteger::WideInteger(const NumericValue& value) { std::ranges::copy(value.magnitude(), words_.begin()); }

std::strong_ordering WideInteger::operator<=>(const WideInteger& other) const {
    return std::lexicographical_compare_three_way(words_.rbegin(), words_.rend(), other.words_.rbegin(),
                                                  other.words_.rend());
}

WideInteger& WideInteger::operator+=(const WideInteger& other) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kWords; ++i) {
        carry += std::uint64_t{words_[i]} + other.words_[i];
        words_[i] = static_cast<std::uint32_t>(carry);
        carry >>= kWordBits;
    }
    if (carry != 0) saturate();
    return *this;
}

WideInteger& WideInteger::operator-=(const WideInteger& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < kWords; ++i) {
        borrow += std::int64_t{words_[i]} - other.words_[i];
        words_[i] = static_cast<std::uint32_t>(borrow);
        borrow >>= kWordBits;
    }
    return *this;
}

WideInteger WideInteger::operator*(const WideInteger& other) const {
    std::array<std::uint32_t, 2 * kWords> full{};
    for (std::size_t i = 0; i < kWords; ++i) {
        if (words_[i] == 0) continue;
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < kWords; ++j) {
            carry += std::uint64_t{words_[i]} * other.words_[j] + full[i + j];
            full[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= kWordBits;
        }
        full[i + kWords] = static_cast<std::uint32_t>(carry);
    }
    WideInteger product;
    std::copy_n(full.begin(), kWords, product.words_.begin());
    if (std::any_of(full.begin() + kWords, full.end(), std::identity())) product.saturate();
    return product;
}

void WideInteger::multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& word : words_) {
        carry += std::uint64_t{word} * factor;
        word = static_cast<std::uint32_t>(carry);
        carry >>= kWordBits;
    }
    if (carry != 0) saturate();
}

void WideInteger::multiplyByPowerOfTen(int exponent) {
    constexpr int kAlwaysSaturates = kWords * 10;
    for (exponent = std::min(exponent, kAlwaysSaturates); exponent > 0; exponent -= kDigitsPerLimb) {
        multiplyAdd(static_cast<std::uint32_t>(kPowersOfTen[std::min(exponent, kDigitsPerLimb)]), 0);
    }
}

std::uint32_t WideInteger::divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto word = words_.rbegin(); word != words_.rend(); ++word) {
        remainder = remainder << kWordBits | *word;
        if (remainder == 0) continue;
        *word = static_cast<std::uint32_t>(remainder / divisor);
        remainder %= divisor;
    }
    return static_cast<std::uint32_t>(remainder);
}

WideInteger WideInteger::divide(const WideInteger& divisor) {
    if (divisor <= WideInteger(std::uint64_t{~0U})) return WideInteger(std::uint64_t{divide(divisor.words_[0])});
    WideInteger remainder;
    for (auto word = words_.rbegin(); word != words_.rend(); ++word) {
        if (*word == 0 && remainder.isZero()) continue;
        std::uint32_t quotient = 0;
        for (int bit = kWordBits - 1; bit >= 0; --bit) {
            remainder.multiplyAdd(2, *word >> bit & 1);
            if (remainder < divisor) continue;
            remainder -= divisor;
            quotient |= 1U << bit;
        }
        *word = quotient;
    }
    return remainder;
}

WideInteger WideInteger::allNines(int limbCount) {
    WideInteger nines;
    for (int i = 0; i < limbCount; ++i) nines.multiplyAdd(kLimbBase, kLimbBase - 1);
    return nines;
}

std::optional<NumericValue> WideInteger::toNumber(bool negative, int tag) const {
    const NumberFormat& format = numberFormat();
    if (*this > WideInteger(static_cast<std::uint64_t>(format.smallLimit)) && *this > allNines(format.limbCount)) {
        return std::nullopt;
    }
    NumericValue::Magnitude magnitude;
    std::copy_n(words_.begin(), magnitude.size(), magnitude.begin());
    return NumericValue::ofMagnitude(magnitude, negative, tag);
}

}  // namespace tuvak::inline runtime
