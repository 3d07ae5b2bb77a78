#pragma once

// The long arithmetic behind numbers that do not fit 64 bits. For the number routines only.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>

#include "runtime/number.h"

namespace tuvak::inline runtime {

/// An unsigned integer with room for the product of two numbers. A result that is too large sticks at the largest
/// value, which is beyond the range of any number.
class WideInteger {
public:
    WideInteger() = default;
    explicit WideInteger(std::uint64_t value);
    /// The magnitude of the digits.
    explicit WideInteger(const NumericValue& value);

    [[nodiscard]] bool isZero() const { return *this == WideInteger(); }
    bool operator==(const WideInteger&) const = default;
    std::strong_ordering operator<=>(const WideInteger& other) const;

    WideInteger& operator+=(const WideInteger& other);
    /// `other` must not be greater.
    WideInteger& operator-=(const WideInteger& other);
    WideInteger operator*(const WideInteger& other) const;

    /// this = this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend);
    void multiplyByPowerOfTen(int exponent);

    /// These leave the quotient and answer the remainder.
    std::uint32_t divide(std::uint32_t divisor);
    WideInteger divide(const WideInteger& divisor);

    /// Nothing when it is beyond the range of numberFormat().
    [[nodiscard]] std::optional<NumericValue> toNumber(bool negative, int tag) const;

    /// The greatest magnitude that limbs can hold.
    static WideInteger allNines(int limbCount);

private:
    static constexpr std::size_t kWords = 12;

    void saturate() { words_.fill(~0U); }

    std::array<std::uint32_t, kWords> words_{};  ///< least significant first
};

}  // namespace tuvak::inline runtime
