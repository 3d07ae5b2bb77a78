/*
 * Computes what the inline fast paths in number.h cannot finish: operands or results beyond 64-bit
 * digits, operands with different places, doubles, division and text-free conversions. The
 * `number_detail` functions usually retry in 64 bits with `shiftSmall`, then do the work on
 * `WideInteger` magnitudes with the sign kept apart, and `checked` turns the result back into a
 * value or reports an overflow. Operands that include a double leave for floating point before any
 * digits are read, because a double keeps its bit pattern where the others keep digits. The range
 * comes from the shared format that `selectNumberFormat` sets, and rounding also depends on the
 * current settings.
 */
#include "runtime/number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/error_report.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/wide_integer.h"

namespace tuvak::inline runtime {

namespace {

constexpr int kWordBits = 32;
constexpr std::int64_t kEighteenNines = kPowersOfTen[kMaxPowerOfTen] - 1;

/// The values are the catalogue texts that a utility shows.
enum class Operation { Add = 115, Multiply = 109, Divide = 94, Scale = 0 };

// The flag is set before anything is reported, so it stands whichever way the report goes. Where
// control comes back here, the caller gets zero under the tag it asked for.
[[gnu::cold]] NumericValue overflow(Operation operation, int tag) {
    runState().numberOverflowed = true;
    const bool scaling = operation == Operation::Scale;
    if (runState().policy.errors.onlyTellsNumberErrors) {
        if (operation == Operation::Divide) beep();
        errorDisplay().writeLine(scaling ? errorText(Error::NumberOverflow) : msgText(static_cast<int>(operation)));
    } else if (scaling) {
        handleRuntimeErrorAfterCleanup(Error::NumberOverflow);
    } else {
        raiseRuntimeError(Error::ArithmeticOverflow);
    }
    return NumericValue(0, tag);
}

NumericValue checked(const WideInteger& magnitude, bool negative, int tag, Operation operation) {
    const auto number = magnitude.toNumber(negative, tag);
    return number ? *number : overflow(operation, tag);
}

// Negates in unsigned arithmetic, so the lowest 64-bit integer gives 2^63 instead of overflowing.
std::uint64_t absolute(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

/// The decimal places that apply to the digits: none under a marking tag.
int places(const NumericValue& value) { return value.tag() < kDateTimeTag ? value.tag() : 0; }

// The tag of a double is never below 60, so `places` would give 0 for it; its places are packed
// above the marker instead: tag 261 shows 2.
int placesToShow(const NumericValue& value) { return value.isDouble() ? number::decimals(value) : places(value); }

/// Times 10^exponent; digits that are dropped round half up.
void shiftDigits(WideInteger& magnitude, int exponent, Rounding rounding) {
    if (exponent >= 0) return magnitude.multiplyByPowerOfTen(exponent);
    // Removes all dropped digits but the last, at most nine at a time so that the divisor fits 32
    // bits. The last one alone then decides the rounding: 12567 shifted by -3 becomes 125, then 12
    // with 5 left over, hence 13.
    for (int left = -exponent - 1; left > 0 && !magnitude.isZero(); left -= kDigitsPerLimb) {
        magnitude.divide(static_cast<std::uint32_t>(kPowersOfTen[std::min(left, kDigitsPerLimb)]));
    }
    if (magnitude.divide(10) >= 5 && rounding == Rounding::Nearest) magnitude.multiplyAdd(1, 1);
}

Rounding scalingRounding() { return settings().numbers.round ? Rounding::Nearest : Rounding::Truncate; }

/// Whether a quotient moves away from zero, given how its remainder compares with half the divisor.
[[nodiscard]] bool roundsAway(std::strong_ordering remainderToHalf, bool negative) {
    // Only an exact half depends on the sign: a positive one moves away from zero, a negative one
    // does so only while empty values are switched on.
    return remainderToHalf > 0 || (remainderToHalf == 0 && (!negative || settings().numbers.emptyValues));
}

NumericValue largestNumber(int tag) { return *WideInteger::allNines(numberFormat().limbCount).toNumber(false, tag); }

Division divideWide(const NumericValue& a, const NumericValue& b, int shift, Rounding rounding) {
    const bool negative = a.isNegative() != b.isNegative();
    WideInteger quotient(a);
    WideInteger divisor(b);
    // A negative shift gives different results by format. For 45 / 10 with shift -1, the 64-bit
    // format first rounds 45 to 5, and 5 / 10 is a half that rounds to 1; the other formats divide
    // 45 by 100, which rounds to 0. The first rounding happens even when truncation is asked for.
    if (shift >= 0 || numberFormat().is64Bit) {
        shiftDigits(quotient, shift, Rounding::Nearest);
    } else {
        divisor.multiplyByPowerOfTen(-shift);
    }
    const WideInteger remainder = quotient.divide(divisor);
    // Doubling the remainder avoids halving the divisor, which would be inexact for an odd one.
    WideInteger twice = remainder;
    twice += remainder;
    if (rounding == Rounding::Nearest && roundsAway(twice <=> divisor, negative)) quotient.multiplyAdd(1, 1);
    return {checked(quotient, negative, a.tag(), Operation::Divide),
            remainder.toNumber(false, 0).value_or(NumericValue())};
}

/// The magnitude is whole already.
NumericValue fromScaledDouble(double magnitude, bool negative, int decimals) {
    const NumberFormat& format = numberFormat();
    const double limit = format.is64Bit ? 0x1p63 : 1e18;
    // NaN fails every comparison, so the limit below would not catch it. Both tests must precede
    // the cast, which is undefined for a value outside the 64-bit range. A saturated result
    // carries no decimal places.
    if (std::isnan(magnitude)) return NumericValue(0, decimals);
    if (magnitude >= limit) return NumericValue(negative ? -kEighteenNines : kEighteenNines);
    const auto digits = static_cast<std::int64_t>(magnitude);
    return NumericValue(negative ? -digits : digits, decimals);
}

double tenTo(int exponent) {
    // The table covers 0 to 18; negative and larger exponents go through `pow`.
    return exponent >= 0 && exponent <= kMaxPowerOfTen ? static_cast<double>(kPowersOfTen[exponent])
                                                       : std::pow(10.0, exponent);
}

}  // namespace

void selectNumberFormat(int limbCount, bool is64Bit) {
    NumberFormat& format = number_detail::format;
    format.limbCount = std::clamp(limbCount, kMinLimbCount, kMaxLimbCount);
    const bool twoLimbs = format.limbCount == kMinLimbCount;
    format.is64Bit = is64Bit && twoLimbs;
    // The limit is below the 64-bit maximum only for two limbs without the 64-bit range, where 18
    // digits are all there is. With more limbs, results beyond 64 bits carry on as wide values.
    format.smallLimit = twoLimbs && !is64Bit ? kEighteenNines : std::numeric_limits<std::int64_t>::max();
}

NumericValue NumericValue::ofMagnitude(const Magnitude& magnitude, bool negative, int tag) {
    const auto low = static_cast<std::int64_t>(std::uint64_t{magnitude[1]} << kWordBits | magnitude[0]);
    const std::uint64_t middle = std::uint64_t{magnitude[3]} << kWordBits | magnitude[2];
    // Whatever fits 63 bits becomes small, since the defaulted equality compares the kind as well
    // as the digits. A magnitude of 2^63 or more reads as negative here or has higher words set,
    // and stays wide.
    if (low >= 0 && middle == 0 && magnitude[4] == 0) return NumericValue(negative ? -low : low, tag);
    NumericValue value(negative ? Kind::WideNegative : Kind::WidePositive, low, tag);
    value.middle_ = middle;
    value.high_ = magnitude[4];
    return value;
}

NumericValue::Magnitude NumericValue::magnitude() const {
    // In a wide value `low_` holds raw magnitude bits, so a set top bit is no sign and must not be
    // negated.
    const std::uint64_t low = isWide() ? static_cast<std::uint64_t>(low_) : absolute(low_);
    return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> kWordBits),
            static_cast<std::uint32_t>(middle_), static_cast<std::uint32_t>(middle_ >> kWordBits), high_};
}

namespace number_detail {

std::int64_t wholeDigits(const NumericValue& value) {
    if (value.isDouble()) return number::fromDouble(value.doubleValue(), 0).smallDigits();
    // Each division by 10^9 takes off the last nine digits, and the two remainders make up the
    // last 18. An empty value has sign 0 and gives 0.
    WideInteger rest(value);
    const std::int64_t last = rest.divide(kLimbBase);
    return value.sign() * (std::int64_t{rest.divide(kLimbBase)} * kLimbBase + last);
}

NumericValue negate(const NumericValue& value) {
    // Subtracting from 0.0 turns zero into plain zero, where a unary minus would give negative
    // zero, which differs bit by bit.
    if (value.isDouble()) return NumericValue::ofDouble(0.0 - value.doubleValue(), number::decimals(value));
    return checked(WideInteger(value), !value.isNegative(), value.tag(), Operation::Add);
}

NumericValue add(const NumericValue& a, const NumericValue& b) {
    if (a.isDouble() || b.isDouble()) return number::addAsDoubles(a, b);
    WideInteger larger(a);
    WideInteger smaller(b);
    bool negative = a.isNegative();
    // Magnitudes have no sign, so the smaller is always taken from the larger, whose sign the
    // result keeps: -500 + 300 is 500 - 300 under a minus, -200.
    if (larger < smaller) {
        std::swap(larger, smaller);
        negative = b.isNegative();
    }
    if (a.isNegative() == b.isNegative()) {
        larger += smaller;
    } else {
        larger -= smaller;
    }
    return checked(larger, negative, a.tag(), Operation::Add);
}

NumericValue multiply(const NumericValue& a, const NumericValue& b, int shift) {
    if (a.isDouble() || b.isDouble()) return number::multiplyAsDoubles(a, b);
    std::int64_t small = 0;
    if (a.isSmall() && b.isSmall() && !__builtin_mul_overflow(a.smallDigits(), b.smallDigits(), &small) &&
        shiftSmall(small, shift, scalingRounding())) {
        return NumericValue(small, a.tag());
    }
    // Starts again from the operands, as `shiftSmall` may have changed `small` before failing. The
    // wide product lets a large intermediate shrink back: 5·10^9 times 4·10^9 exceeds 64 bits, yet
    // with shift -9 the result is 2·10^10.
    WideInteger product = WideInteger(a) * WideInteger(b);
    shiftDigits(product, shift, scalingRounding());
    return checked(product, a.isNegative() != b.isNegative(), a.tag(), Operation::Multiply);
}

NumericValue scale(const NumericValue& value, int exponent) {
    // An empty value stays empty instead of becoming zero.
    if (value.isDouble() || value.isEmpty()) return value;
    std::int64_t small = value.smallDigits();
    if (value.isSmall() && shiftSmall(small, exponent, scalingRounding())) return NumericValue(small, value.tag());
    WideInteger magnitude(value);
    shiftDigits(magnitude, exponent, scalingRounding());
    return checked(magnitude, value.isNegative(), value.tag(), Operation::Scale);
}

NumericValue sum(const NumericValue& a, const NumericValue& b) {
    if (a.isDouble() || b.isDouble()) return number::addAsDoubles(a, b);
    // A marking tag is larger than any count of places, so it wins, and `withDecimals` then only
    // relabels the other operand. Otherwise 1.5 + 2.25 adds 150 and 225 under two places. Doubles
    // must be gone by now, or their tags would win too.
    const int tag = std::max(a.tag(), b.tag());
    return addDigits(number::withDecimals(a, tag), number::withDecimals(b, tag));
}

int compare(const NumericValue& a, const NumericValue& b) {
    const bool marked = a.tag() >= kDateTimeTag || b.tag() >= kDateTimeTag;
    const int shift = marked ? 0 : b.tag() - a.tag();
    if (a.isSmall() && b.isSmall() && std::abs(shift) <= kMaxPowerOfTen) [[likely]] {
        // A 64-bit integer times 10^18 stays below 2^127, so neither product overflows. For 1.5
        // against 1.25 the shift is 1, and 150 is compared with 125.
        const auto left = static_cast<__int128>(a.smallDigits()) * kPowersOfTen[std::max(shift, 0)];
        const auto right = static_cast<__int128>(b.smallDigits()) * kPowersOfTen[std::max(-shift, 0)];
        return (left > right) - (left < right);
    }
    if (a.isDouble() || b.isDouble()) return NumericValue::ofDouble(number::toDouble(a) - number::toDouble(b)).sign();
    if (a.sign() != b.sign()) return a.sign() < b.sign() ? -1 : 1;
    WideInteger left(a);
    WideInteger right(b);
    (shift > 0 ? left : right).multiplyByPowerOfTen(std::abs(shift));
    // The signs are equal here, and for negative numbers the larger magnitude is the smaller
    // value, hence the factor.
    return a.sign() * ((left > right) - (left < right));
}

}  // namespace number_detail

Division number::divideWithRemainder(const NumericValue& a, const NumericValue& b, int shift, Rounding rounding) {
    if (a.isDouble() || b.isDouble()) {
        const double remainder = b.isZero() ? 0 : std::fmod(std::fabs(number::toDouble(a)), number::toDouble(b));
        return {number::divideAsDoubles(a, b), NumericValue::ofDouble(remainder)};
    }
    // The order matters: 0 / 0 must give 0, so the dividend is tested first. Empty operands count
    // as zero in both tests.
    if (a.isZero()) return {NumericValue(0, a.tag()), {}};
    if (b.isZero()) return {largestNumber(a.tag()), {}};
    if (!settings().numbers.round) rounding = Rounding::Truncate;

    std::int64_t quotient = 0;
    std::int64_t remainder = 0;
    if (!a.isSmall() || !b.isSmall() ||
        !number_detail::divideSmall(a.smallDigits(), b.smallDigits(), shift, rounding, quotient, remainder)) {
        return divideWide(a, b, shift, rounding);
    }
    return {NumericValue(quotient, a.tag()), NumericValue(remainder)};
}

bool number_detail::divideSmall(std::int64_t dividend, std::int64_t divisor, int shift, Rounding rounding,
                                std::int64_t& quotient, std::int64_t& remainder) {
    // Even with shift 0 this call checks the range, which excludes the lowest 64-bit integer;
    // dividing that by -1 would overflow. Negative shifts are left to `divideWide`.
    if (shift < 0 || !shiftSmall(dividend, shift, Rounding::Nearest)) return false;
    const bool negative = (dividend < 0) != (divisor < 0);
    remainder = std::abs(dividend % divisor);
    quotient = dividend / divisor;
    // The remainder is smaller than the divisor's magnitude, so twice its value fits 64 unsigned
    // bits. 7 / 2 leaves 1, an exact half, and gives 4; -7 / 2 gives -3, or -4 with empty values
    // on. The step takes its sign from the operands because the quotient may be 0, as in -2 / 3.
    if (rounding == Rounding::Nearest && roundsAway(2 * absolute(remainder) <=> absolute(divisor), negative)) {
        quotient += negative ? -1 : 1;
    }
    return true;
}

NumericValue number::divide(const NumericValue& a, const NumericValue& b, int shift, Rounding rounding) {
    return number::divideWithRemainder(a, b, shift, rounding).quotient;
}

NumericValue number::withDecimals(const NumericValue& value, int decimals) {
    if (value.isDouble()) return number::fromDouble(value.doubleValue(), decimals < kDateTimeTag ? decimals : 0);
    // To or from a marking tag the digits stay and only the tag changes.
    if (value.tag() >= kDateTimeTag || decimals >= kDateTimeTag) return value.withTag(decimals);
    return number::mulDiv(value, decimals - value.tag()).withTag(decimals);
}

double number::toDouble(const NumericValue& value) { return number::toDouble(value, places(value)); }

double number::toDouble(const NumericValue& value, int decimals) {
    if (value.isDouble()) return value.doubleValue();
    if (!value.isWide()) return static_cast<double>(value.smallDigits()) / tenTo(decimals);
    long double digits = 0;
    const NumericValue::Magnitude words = value.magnitude();
    // Builds the magnitude from the most significant word down, multiplying by 2^32 before adding
    // the next.
    for (auto word = words.rbegin(); word != words.rend(); ++word) digits = std::ldexp(digits, kWordBits) + *word;
    return static_cast<double>(value.sign() * digits / std::pow(10.0L, decimals));
}

NumericValue number::fromDouble(double value, int decimals) {
    constexpr int kMostWholeDigits = 16;
    const double magnitude = std::fabs(value);
    int order = 0;
    while (order < kMostWholeDigits && magnitude >= tenTo(order + 1)) ++order;
    // `order` is the number of whole digits less one. 12345.6 with 16 places has order 4, and 20
    // exceeds 18, so 13 places remain.
    if (decimals != 0 && order + decimals > kMaxPowerOfTen) decimals = kMaxPowerOfTen - 1 - order;
    // A fraction gives way before the whole part saturates.
    const double limit = numberFormat().is64Bit ? 0x1p63 : 1e18;
    while (decimals > 0 && magnitude * tenTo(decimals) >= limit) --decimals;
    return fromScaledDouble(std::round(magnitude * tenTo(decimals)), value < 0, decimals);
}

NumericValue number::fromDoubleAuto(double value) {
    constexpr int kPlacesBelowOne = 16;
    constexpr int kFewestPlaces = 6;
    constexpr double kLargestWithPlaces = 1e11;
    const double magnitude = std::fabs(value);
    if (magnitude > kLargestWithPlaces) {
        return fromScaledDouble(numberFormat().is64Bit ? std::floor(magnitude) : std::round(magnitude), value < 0, 0);
    }
    // Each step gives up two places for two more whole digits. 250 passes 16 and 14 and stops at
    // 12, as it is below 10^4. With at most 10^11 and six places, the scaled value stays below the
    // saturation limit.
    int decimals = kPlacesBelowOne;
    while (decimals > kFewestPlaces && magnitude >= tenTo(kPlacesBelowOne - decimals)) decimals -= 2;
    return fromScaledDouble(std::round(magnitude * tenTo(decimals)), value < 0, decimals);
}

double powInt(double base, int exponent) {
    double result = 1;
    // Squares the base once per binary digit of the exponent and multiplies in those whose digit
    // is 1: exponent 5 uses the first and fourth powers. A negative exponent is worked out as
    // positive and inverted at the end.
    for (std::uint64_t left = absolute(exponent); left != 0; left /= 2, base *= base) {
        if (left % 2 != 0) result *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

NumericValue number::addAsDoubles(const NumericValue& a, const NumericValue& b) {
    return NumericValue::ofDouble(number::toDouble(a) + number::toDouble(b),
                                  std::max(placesToShow(a), placesToShow(b)));
}

NumericValue number::multiplyAsDoubles(const NumericValue& a, const NumericValue& b) {
    return NumericValue::ofDouble(number::toDouble(a) * number::toDouble(b));
}

NumericValue number::divideAsDoubles(const NumericValue& a, const NumericValue& b) {
    // Mirrors the decimal rule for a zero divisor, so no infinity or NaN arises from it.
    if (b.isZero()) return NumericValue::ofDouble(a.isZero() ? 0 : static_cast<double>(kEighteenNines));
    return NumericValue::ofDouble(number::toDouble(a) / number::toDouble(b));
}

}  // namespace tuvak::inline runtime
