#pragma once

// The number of the language: a whole number of up to 45 digits and a tag that says where the decimal point stands.
// Texts and stored forms of numbers are in number_text.h and number_storage.h.
//
// An operation that overflows reports it (error 275, or 244 for scaling; inside a utility only a message), sets
// runState().numberOverflowed and yields zero.

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tuvak::inline runtime {

inline constexpr int kDigitsPerLimb = 9;
inline constexpr std::int32_t kLimbBase = 1'000'000'000;
inline constexpr int kMinLimbCount = 2;
inline constexpr int kMaxLimbCount = 5;

/// Tags 0 to 59 count decimal places; these mark something else.
inline constexpr int kDateTimeTag = 60;  ///< never rescaled; see dates.h
inline constexpr int kDoubleTag = 61;    ///< plus kTagModulus times the places to show
inline constexpr int kMinutesTag = 62;
inline constexpr int kTagModulus = 100;

inline constexpr int kMaxPowerOfTen = 18;
inline constexpr std::array<std::int64_t, kMaxPowerOfTen + 1> kPowersOfTen = [] {
    std::array<std::int64_t, kMaxPowerOfTen + 1> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

/// The range of all numbers of this process.
struct NumberFormat {
    int limbCount = kMinLimbCount;  ///< nine digits each
    bool is64Bit = true;            ///< the range is that of a 64-bit integer; only with two limbs
    std::int64_t smallLimit = std::numeric_limits<std::int64_t>::max();  ///< largest magnitude of a small value

    /// Size of a stored number with its tag.
    int valueBytes() const { return (limbCount + 1) * static_cast<int>(sizeof(std::int32_t)); }
};

namespace number_detail {
inline constinit NumberFormat format;
}

inline const NumberFormat& numberFormat() { return number_detail::format; }

/// Called at start-up, before any thread computes.
void selectNumberFormat(int limbCount, bool is64Bit);

/// Trivially copyable, 24 bytes. The "digits" of a value are the value times ten to the power of its decimal places.
class NumericValue {
public:
    /// Magnitude of a value beyond 64 bits: 160 bits, least significant word first.
    using Magnitude = std::array<std::uint32_t, 5>;

    constexpr NumericValue() = default;

    /// NumericValue(1250, 2) is 12.50.
    constexpr explicit NumericValue(std::int64_t digits, int tag = 0)
        : low_(digits), tag_(static_cast<std::int16_t>(tag)) {}

    /// The value of an empty field. Arithmetic reads it as zero.
    static constexpr NumericValue empty(int tag = 0) { return NumericValue(Kind::Empty, 0, tag); }

    /// A value that stays a double, to be shown with `decimals` places.
    static constexpr NumericValue ofDouble(double value, int decimals = 0) {
        return NumericValue(Kind::Double, std::bit_cast<std::int64_t>(value), decimals * kTagModulus + kDoubleTag);
    }

    static NumericValue ofMagnitude(const Magnitude& magnitude, bool negative, int tag);

    /// The digits are a 64-bit integer: nearly always.
    [[nodiscard]] constexpr bool isSmall() const { return kind_ == Kind::Small; }
    [[nodiscard]] constexpr bool isWide() const { return kind_ == Kind::WidePositive || kind_ == Kind::WideNegative; }
    [[nodiscard]] constexpr bool isEmpty() const { return kind_ == Kind::Empty; }
    [[nodiscard]] constexpr bool isDouble() const { return kind_ == Kind::Double; }
    [[nodiscard]] constexpr bool isDateTime() const { return tag_ == kDateTimeTag; }

    constexpr int tag() const { return tag_; }
    /// Whether both are small numbers with the same places. The kind and the places stand side by side, so this is one
    /// comparison of the two words that hold them, and one of the kind.
    [[nodiscard]] constexpr bool isSmallAlike(const NumericValue& other) const {
        return placesAndKind() == other.placesAndKind() && isSmall();
    }
    /// The digits stay as they are. Of a double only the places to show can change: use number::markDouble.
    constexpr void setTag(int tag) { tag_ = static_cast<std::int16_t>(tag); }
    constexpr NumericValue withTag(int tag) const {
        NumericValue copy = *this;
        copy.setTag(tag);
        return copy;
    }

    /// New digits and places for a value that is small and stays so; only what changes is written.
    constexpr void replaceSmall(std::int64_t digits, int tag) {
        low_ = digits;
        tag_ = static_cast<std::int16_t>(tag);
    }

    /// New digits under the same places, for a value that is small and stays so.
    constexpr void replaceSmallDigits(std::int64_t digits) { low_ = digits; }

    /// Only for a small (or empty) value; number::toInt64 takes any.
    constexpr std::int64_t smallDigits() const { return low_; }
    /// Only for a double; number::toDouble takes any.
    constexpr double doubleValue() const { return std::bit_cast<double>(low_); }
    /// Not for a double.
    Magnitude magnitude() const;

    /// -1, 0 or 1.
    constexpr int sign() const {
        if (isWide()) return kind_ == Kind::WideNegative ? -1 : 1;
        if (isDouble()) return (doubleValue() > 0) - (doubleValue() < 0);
        return (low_ > 0) - (low_ < 0);
    }
    [[nodiscard]] constexpr bool isZero() const { return sign() == 0; }
    [[nodiscard]] constexpr bool isNegative() const { return sign() < 0; }

    /// The same digits and the same tag: 1.0 differs from 1.00. See number::compare.
    constexpr bool operator==(const NumericValue&) const = default;

private:
    enum class Kind : std::uint16_t { Small, WidePositive, WideNegative, Double, Empty };

    constexpr NumericValue(Kind kind, std::int64_t low, int tag)
        : low_(low), tag_(static_cast<std::int16_t>(tag)), kind_(kind) {}

    [[nodiscard]] constexpr std::uint32_t placesAndKind() const {
        return static_cast<std::uint16_t>(tag_) | static_cast<std::uint32_t>(kind_) << 16;
    }

    std::int64_t low_ = 0;
    std::uint64_t middle_ = 0;
    std::uint32_t high_ = 0;
    std::int16_t tag_ = 0;
    Kind kind_ = Kind::Small;
};

enum class Rounding { Truncate, Nearest };

struct Division {
    NumericValue quotient;
    NumericValue remainder;  ///< of the scaled dividend, never negative, tag 0
};

namespace number_detail {
[[nodiscard]] inline bool inRange(std::int64_t digits) {
    return digits <= format.smallLimit && digits >= -format.smallLimit;
}
std::int64_t wholeDigits(const NumericValue& value);
NumericValue negate(const NumericValue& value);
NumericValue add(const NumericValue& a, const NumericValue& b);
NumericValue multiply(const NumericValue& a, const NumericValue& b, int shift);
NumericValue scale(const NumericValue& value, int exponent);
NumericValue sum(const NumericValue& a, const NumericValue& b);
int compare(const NumericValue& a, const NumericValue& b);

/// The digits of two small values under the same places: those with fewer places are raised to the places of the
/// other. False where a value is not small, the places are not decimal ones, or the raised digits do not fit.
inline bool alignDigits(const NumericValue& a, const NumericValue& b, std::int64_t& left, std::int64_t& right) {
    if (!a.isSmall() || !b.isSmall()) return false;
    left = a.smallDigits();
    right = b.smallDigits();
    if (a.tag() == b.tag()) return true;
    if (a.tag() > kMaxPowerOfTen || b.tag() > kMaxPowerOfTen) return false;
    const bool raisesLeft = a.tag() < b.tag();
    std::int64_t& raised = raisesLeft ? left : right;
    return !__builtin_mul_overflow(raised, kPowersOfTen[std::abs(a.tag() - b.tag())], &raised);
}

/// The digits times 10^exponent in 64 bits, dropped digits rounded as asked; false when that is not enough.
[[nodiscard]] inline bool shiftSmall(std::int64_t& digits, int exponent, Rounding rounding) {
    if (std::abs(exponent) > kMaxPowerOfTen) return false;
    const std::int64_t power = kPowersOfTen[std::abs(exponent)];
    if (exponent >= 0) return !__builtin_mul_overflow(digits, power, &digits) && inRange(digits);
    const std::int64_t dropped = digits % power;
    digits /= power;
    if (rounding == Rounding::Nearest && std::abs(dropped) >= power / 2) digits += dropped < 0 ? -1 : 1;
    return inRange(digits);
}

/// The quotient of dividend * 10^shift and a divisor other than zero, and the remainder, never negative, in 64 bits;
/// false where they are not enough. `rounding` is the one that number::divide ends up using.
[[nodiscard]] bool divideSmall(std::int64_t dividend, std::int64_t divisor, int shift, Rounding rounding,
                               std::int64_t& quotient, std::int64_t& remainder);

/// a + b under the places of `a`: the digits alone are added.
inline NumericValue addDigits(const NumericValue& a, const NumericValue& b) {
    std::int64_t total = 0;
    if (a.isSmall() && b.isSmall() && !__builtin_add_overflow(a.smallDigits(), b.smallDigits(), &total) &&
        inRange(total)) [[likely]] {
        return NumericValue(total, a.tag());
    }
    return add(a, b);
}
}  // namespace number_detail

double powInt(double base, int exponent);

namespace number {

// Integers and tags

constexpr NumericValue fromInt(std::int64_t value) { return NumericValue(value); }

/// The digits, whatever the decimal places: 12.50 gives 1250. A wide value gives its last 18 digits; a double is
/// rounded to a whole number.
inline std::int64_t toInt64(const NumericValue& value) {
    return value.isSmall() ? value.smallDigits() : number_detail::wholeDigits(value);
}
/// The low 32 bits of toInt64.
inline std::int32_t toInt(const NumericValue& value) { return static_cast<std::int32_t>(toInt64(value)); }

/// Decimal places, or one of the marking tags.
constexpr int scale(const NumericValue& value) { return value.tag() % kTagModulus; }
/// Decimal places to show, also of a double. 60 for a date-time.
constexpr int decimals(const NumericValue& value) {
    return value.tag() < kDoubleTag ? value.tag() : value.tag() / kTagModulus;
}

// Doubles

/// The value with its decimal places applied.
double toDouble(const NumericValue& value);
/// The digits read as if they had `decimals` places. A double is itself.
double toDouble(const NumericValue& value, int decimals);
/// Rounds half away from zero. Has fewer places when 18 digits cannot hold them all; saturates.
NumericValue fromDouble(double value, int decimals);
/// Chooses the places by magnitude: 16 below 1, 14 below 100, ... 6 up to 10^11, then none.
NumericValue fromDoubleAuto(double value);
/// The value as a double that shows `decimals` places.
inline NumericValue markDouble(const NumericValue& value, int decimals) {
    return NumericValue::ofDouble(toDouble(value), decimals);
}

/// Floating-point arithmetic on any two values. The sum shows the larger number of places, the others none.
NumericValue addAsDoubles(const NumericValue& a, const NumericValue& b);
NumericValue multiplyAsDoubles(const NumericValue& a, const NumericValue& b);
NumericValue divideAsDoubles(const NumericValue& a, const NumericValue& b);

// Arithmetic on the digits alone. The result has the tag of the first operand: the caller sets the right one.
// With a double among the operands the work is done in floating point, and a shift means nothing.

inline NumericValue negate(const NumericValue& value) {
    if (value.isSmall() && value.smallDigits() != std::numeric_limits<std::int64_t>::min()) [[likely]] {
        return NumericValue(-value.smallDigits(), value.tag());
    }
    return number_detail::negate(value);
}

inline NumericValue abs(const NumericValue& value) { return value.isNegative() ? negate(value) : value; }

/// a * b * 10^shift, rounded like mulDiv. Only the final result has to fit.
inline NumericValue multiply(const NumericValue& a, const NumericValue& b, int shift = 0) {
    std::int64_t product = 0;
    if (shift == 0 && a.isSmall() && b.isSmall() &&
        !__builtin_mul_overflow(a.smallDigits(), b.smallDigits(), &product) && number_detail::inRange(product))
        [[likely]] {
        return NumericValue(product, a.tag());
    }
    return number_detail::multiply(a, b, shift);
}

/// a * 10^shift / b. Division by zero is no error: it gives 0 for 0 and the largest number for anything else.
/// An exact negative half is rounded away from zero only while empty values are switched on, and nothing is rounded
/// while rounding is switched off.
NumericValue divide(const NumericValue& a, const NumericValue& b, int shift, Rounding rounding);
Division divideWithRemainder(const NumericValue& a, const NumericValue& b, int shift, Rounding rounding);

/// The digits times 10^exponent. Dropped digits are rounded half away from zero (cut off while rounding is switched
/// off). A double stays as it is.
inline NumericValue mulDiv(const NumericValue& value, int exponent) {
    return exponent == 0 ? value : number_detail::scale(value, exponent);
}

// Arithmetic that minds the decimal places.

/// The same number with `decimals` places; a double becomes a decimal. Nothing is scaled from or to a marking tag.
NumericValue withDecimals(const NumericValue& value, int decimals);

/// a + b with the larger number of places. A date-time is not scaled and passes its tag on.
inline NumericValue add(const NumericValue& a, const NumericValue& b) {
    return a.tag() == b.tag() ? number_detail::addDigits(a, b) : number_detail::sum(a, b);
}
inline NumericValue subtract(const NumericValue& a, const NumericValue& b) { return add(a, negate(b)); }

/// -1, 0 or 1 by value. Never overflows.
inline int compare(const NumericValue& a, const NumericValue& b) {
    std::int64_t left = 0;
    std::int64_t right = 0;
    if (number_detail::alignDigits(a, b, left, right)) [[likely]]
        return (left > right) - (left < right);
    return number_detail::compare(a, b);
}

}  // namespace number

}  // namespace tuvak::inline runtime
