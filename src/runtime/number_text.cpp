/*
 * Writes numbers as text, lays their digits out in fixed-width fields, and reads typed numbers
 * back. Both directions work on a bare digit string in which the position of the point is kept
 * apart, as the tag or a count of decimals. For output, digitsOut takes the digits from
 * writeDigits, has the width code split and turned into a NumberLayout, and passes both to
 * formatDigitField. For input, numberCheck skips blanks and readTypedNumber consumes the text
 * piece by piece, so that what remains gives the length read; fromText adds the demand that
 * nothing but blanks follows.
 */
#include "runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "runtime/code_page.h"
#include "runtime/wide_integer.h"

namespace tuvak::inline runtime {

namespace {

constexpr std::size_t kGroupSize = 3;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's buffer, and text moves past it; with no digit in front
// the result is empty and text stays put.
std::string_view takeDigits(std::string_view& text) {
    const std::string_view digits(text.begin(), std::ranges::find_if_not(text, isDigit));
    text.remove_prefix(digits.size());
    return digits;
}

bool take(std::string_view& text, char c) {
    if (!text.starts_with(c)) return false;
    text.remove_prefix(1);
    return true;
}

// A string of nothing but zeros, or an empty one, gives an empty view, and callers use that as
// their test for zero.
std::string_view withoutLeadingZeros(std::string_view digits) {
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

void padLeft(std::string& text, std::size_t width, char fill) {
    if (text.size() < width) text.insert(0, width - text.size(), fill);
}

void appendUnsigned(std::string& text, std::uint64_t value, int radix) {
    // 64 characters are enough for the longest case, radix 2.
    char buffer[std::numeric_limits<std::uint64_t>::digits];
    text.append(buffer, std::to_chars(buffer, std::end(buffer), value, radix).ptr);
}

// Subtracting in unsigned arithmetic also works for the lowest 64-bit integer, whose magnitude,
// 9223372036854775808, has no signed form.
std::uint64_t absolute(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

void appendDigits(std::string& text, const NumericValue& value) {
    if (!value.isWide()) return appendUnsigned(text, absolute(number::toInt64(value)), 10);
    // The divisions deliver the last digit first. Reversing from start alone leaves in place what
    // the text already held, such as the minus from appendNumber.
    const std::size_t start = text.size();
    for (WideInteger rest(value); !rest.isZero();) text += static_cast<char>('0' + rest.divide(10));
    std::reverse(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
}

// If there is nothing but zeros, the search gives npos, adding 1 wraps to 0, and the whole string
// is erased.
void dropTrailingZeros(std::string& fraction) { fraction.erase(fraction.find_last_not_of('0') + 1); }

void appendDouble(std::string& text, const NumericValue& value) {
    if (number::decimals(value) > 0)
        return appendNumber(text, number::fromDouble(value.doubleValue(), number::decimals(value)));
    const NumericValue decimal = number::fromDoubleAuto(value.doubleValue());
    appendNumber(text, decimal);
    // Without a point the zeros belong to the whole part, and trimming would turn 1200 into 12.
    // With one, trimming stops at the point at the latest: 5.00 becomes 5. and then 5.
    if (decimal.tag() == 0) return;
    dropTrailingZeros(text);
    if (text.ends_with('.')) text.pop_back();
}

/// Puts blanks between the thousands, from the right, while there is room for them.
void group(std::string& whole, std::size_t room) {
    // Working from the right keeps the positions still to come valid after an insertion. 1234567
    // becomes 1 234 567 with room for two blanks and 1234 567 with room for one; a group of three
    // at the front gets no blank before it.
    for (std::size_t at = whole.size(); at > kGroupSize && room > 0; --room) {
        at -= kGroupSize;
        whole.insert(at, 1, ' ');
    }
}

// With the sign in the last digit, 125 ends as 12E and -125 as 12N. Other characters pass
// unchanged, such as the blank left by a blanked fraction.
char zonedDigit(char digit, bool negative) {
    constexpr std::string_view kPositive = "{ABCDEFGHI";
    constexpr std::string_view kNegative = "}JKLMNOPQR";
    return isDigit(digit) ? (negative ? kNegative : kPositive)[digit - '0'] : digit;
}

/// The point and what follows it.
std::string layOutFraction(std::string fraction, const NumberLayout& layout) {
    if (layout.width == 0 && !layout.blankWhenZero && !layout.grouped) dropTrailingZeros(fraction);
    if (fraction.empty()) return fraction;
    if (layout.blankZeroFraction && withoutLeadingZeros(fraction).empty()) {
        // One more than the digits, for the point, so that the whole part stays in its column.
        return std::string(fraction.size() + 1, layout.fractionBlank);
    }
    return '.' + fraction;
}

/// Reads the digits behind "0x" and gives them in decimal; nothing when they exceed 64 bits.
std::optional<std::string> takeHexadecimal(std::string_view& text) {
    std::uint64_t value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars moves its end past all the hexadecimal digits even when the value is too large,
    // so the length read covers them in that case too.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (fault == std::errc::result_out_of_range) return std::nullopt;
    return std::to_string(value);
}

// Joins whole part and fraction into one digit string and pads it to the wanted places: 12.5 with
// two decimals becomes 1250 with tag 2, and 0x1F becomes 3100. The text advances even on a fault,
// while value is assigned on success alone.
TypedNumber::Fault readTypedNumber(std::string_view& text, int maxDigits, int decimals, NumericValue& value) {
    using enum TypedNumber::Fault;
    const bool negative = take(text, '-');
    if (!negative) take(text, '+');
    std::string digits;
    std::string_view fraction;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        const auto decimal = takeHexadecimal(text);
        if (!decimal) return OutOfRange;
        digits = *decimal;
    } else {
        digits = takeDigits(text);
        if (take(text, '.')) fraction = takeDigits(text);
        if (digits.empty() && fraction.empty()) return NotANumber;
    }
    const auto typedPlaces = static_cast<int>(fraction.size());
    // As many places as typed, but the tag must stay below kDateTimeTag, which has a meaning of
    // its own; further places end in a fault on the next line.
    if (decimals < 0) decimals = std::min(typedPlaces, kDateTimeTag - 1);
    if (typedPlaces > decimals) return decimals == 0 ? IsWhole : TooManyDecimals;
    digits.append(fraction).append(static_cast<std::size_t>(decimals - typedPlaces), '0');
    const auto number = number::fromDigits(digits, negative, decimals);
    // The padding counts and leading zeros do not: 12.5 with two decimals needs maxDigits of at
    // least 4.
    if (!number || std::ssize(withoutLeadingZeros(digits)) > maxDigits) return OutOfRange;
    value = *number;
    return None;
}

}  // namespace

void appendNumber(std::string& text, const NumericValue& value) {
    if (value.isDouble()) return appendDouble(text, value);
    if (value.isNegative()) text += '-';
    const std::size_t start = text.size();
    appendDigits(text, value);
    // Tags outside 1 to kDateTimeTag - 1 are no count of decimals, so the digits stand as they
    // are.
    if (value.tag() <= 0 || value.tag() >= kDateTimeTag) return;
    const auto decimals = static_cast<std::size_t>(value.tag());
    const std::size_t digitCount = text.size() - start;
    // Ensures a digit before the point: -0.05 has the digit 5 and two decimals, grows to 005 and
    // ends as -0.05.
    if (digitCount <= decimals) text.insert(start, decimals + 1 - digitCount, '0');
    text.insert(text.size() - decimals, 1, '.');
}

std::string number::toText(const NumericValue& value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

std::string number::writeDigits(const NumericValue& value) {
    std::string digits;
    appendDigits(digits, value);
    return digits;
}

// Up to kMaxPowerOfTen characters, leading zeros included, are summed in 64 bits and always give a
// value; an empty string gives 0. Longer strings go through WideInteger, whose toNumber decides
// about the range. The characters are not checked, so callers must pass digits alone.
std::optional<NumericValue> number::fromDigits(std::string_view digits, bool negative, int tag) {
    if (digits.size() <= kMaxPowerOfTen) {
        std::int64_t small = 0;
        for (const char digit : digits) small = small * 10 + (digit - '0');
        return NumericValue(negative ? -small : small, tag);
    }
    WideInteger magnitude;
    for (const char digit : digits) magnitude.multiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    return magnitude.toNumber(negative, tag);
}

std::optional<NumericValue> number::fromText(std::string_view text) {
    const TypedNumber typed = numberCheck(text, std::numeric_limits<int>::max(), kDecimalsAsTyped);
    const bool onlyBlanksFollow = text.find_first_not_of(' ', typed.length) == std::string_view::npos;
    // The question mark passes numberCheck without a fault, so the empty value is turned away
    // here.
    if (typed.fault != TypedNumber::Fault::None || typed.value.isEmpty() || !onlyBlanksFollow) return std::nullopt;
    return typed.value;
}

// Builds the field from the inside out: digits, fraction, grouping, sign, padding. For -12.50 in
// width 8, zero fill gives -0012.50 and blanks give the minus right before the digits.
std::string formatDigitField(std::string_view digits, bool negative, const NumberLayout& layout) {
    const auto width = static_cast<std::size_t>(std::abs(layout.width));
    const auto decimals = static_cast<std::size_t>(std::max(layout.decimals, 0));
    std::string field(withoutLeadingZeros(digits));
    if (field.empty() && layout.blankWhenZero) return std::string(width, ' ');
    // Zero carries no sign, so that a negative zero does not print a minus.
    negative = negative && !field.empty();
    const std::size_t signSize = negative && !layout.zonedSign ? 1 : 0;

    // One digit more than the decimals leaves at least a 0 for the whole part: 5 with two decimals
    // becomes 005, then 0 and 05.
    padLeft(field, decimals + 1, '0');
    const std::string fraction = layOutFraction(field.substr(field.size() - decimals), layout);
    field.resize(field.size() - decimals);
    if (layout.grouped) {
        const std::size_t used = signSize + field.size() + fraction.size();
        // Grouping runs before the fraction is attached, so it counts from the point. The min
        // keeps the unsigned subtraction from wrapping when the number already exceeds the width.
        group(field, width == 0 ? field.size() : width - std::min(width, used));
    }
    field += fraction;

    if (layout.zonedSign) field.back() = zonedDigit(field.back(), negative);
    // Leaves one position for the minus, which the next line puts before the zeros.
    if (layout.zeroFill && width > 0) padLeft(field, width - signSize, '0');
    field.insert(0, signSize, '-');
    padLeft(field, width, ' ');
    return field;
}

// An ordinary code is modifier * 10000 + width, where the width may be negative. Adding half a
// step before dividing rounds to the nearest modifier: 20008 gives modifier 2 and width 8, 19994
// gives modifier 2 and width -6.
WidthCode splitWidthCode(std::int16_t code, int itemType) {
    constexpr int kPlainWidthType = 7;
    constexpr int kBlankFractionType = 5;
    // Of that type, the codes 60700 to 65407 (read unsigned) blank a zero fraction, around a base of 61000.
    constexpr int kBlankFractionFirst = 60700;
    constexpr int kBlankFractionLast = 65407;
    constexpr int kBlankFractionBase = 61000;
    constexpr int kBlankFractionSpan = 60900;
    // Codes below this are read unsigned; of those, 62000 to 62999 are special widths.
    constexpr int kLowestSignedCode = -3000;
    constexpr int kSpecialBase = 62000;
    constexpr int kSpecialSpan = 1000;
    constexpr int kHalfStep = kWidthModifierStep / 2;
    if (itemType == kPlainWidthType) return {0, code};
    const int asUnsigned = static_cast<std::uint16_t>(code);
    if (itemType == kBlankFractionType && asUnsigned >= kBlankFractionFirst && asUnsigned <= kBlankFractionLast) {
        const int width = asUnsigned % kBlankFractionBase;
        return {kBlankFractionModifier, width > kBlankFractionSpan ? width - kBlankFractionBase : width};
    }
    // Signed codes from -3000 up stay positive once half a step is added, so the division and
    // remainder below never meet a negative number.
    const int value = code < kLowestSignedCode ? asUnsigned : code;
    if (value / kSpecialSpan == kSpecialBase / kSpecialSpan) return {kSpecialWidthModifier, value - kSpecialBase};
    return {(value + kHalfStep) / kWidthModifierStep, (value + kHalfStep) % kWidthModifierStep - kHalfStep};
}

NumberLayout numberLayoutOf(WidthCode code, int decimals) {
    enum Modifier { kZoned = 1, kBlankZero, kGrouped, kBlankZeroGrouped };
    return {.width = std::abs(code.width),
            .decimals = decimals,
            .zeroFill = (code.width < 0) != (code.modifier == kZoned),
            .zonedSign = code.modifier == kZoned,
            .blankWhenZero = code.modifier == kBlankZero || code.modifier == kBlankZeroGrouped,
            .grouped = code.modifier == kGrouped || code.modifier == kBlankZeroGrouped,
            .blankZeroFraction = code.modifier == kBlankFractionModifier};
}

// A double is rounded first and its point follows the resulting tag. Otherwise decimals alone
// places the point, whatever the value's own tag: digits 1250 with decimals 2 print as 12.50. A
// code such as 40008 turns negative in the cast, and splitWidthCode reads it as unsigned again.
std::string number::digitsOut(const NumericValue& value, int widthCode, int decimals) {
    const NumericValue decimal = value.isDouble() ? number::fromDouble(value.doubleValue(), decimals) : value;
    const NumberLayout layout = numberLayoutOf(splitWidthCode(static_cast<std::int16_t>(widthCode)),
                                               value.isDouble() ? decimal.tag() : decimals);
    return formatDigitField(number::writeDigits(decimal), decimal.isNegative(), layout);
}

std::string formatIntRadix(std::int64_t value, int width, int radix) {
    std::string text;
    appendUnsigned(text, absolute(value), radix);
    for (char& c : text) c = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    const auto size = static_cast<std::size_t>(std::abs(width));
    const std::size_t signSize = value < 0 ? 1 : 0;
    if (width < 0) padLeft(text, size - signSize, '0');
    text.insert(0, signSize, '-');
    padLeft(text, size, ' ');
    // Cutting on the left drops the minus first: -1234 in width 3 gives 234. Width 0 is exempt, as
    // it would erase everything.
    if (width != 0) text.erase(0, text.size() - size);
    return text;
}

void formatIntRight(std::int64_t value, std::string& text, std::size_t position, int width) {
    const std::string field = intToDec(value, width);
    // replace throws when the position lies beyond the end, so the gap is filled with blanks
    // first.
    if (text.size() < position) text.resize(position, ' ');
    text.replace(position, field.size(), field);
}

TypedNumber numberCheck(std::string_view text, int maxDigits, int decimals) {
    std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    TypedNumber typed;
    if (take(rest, '?')) {
        // kDecimalsAsTyped is negative and no valid tag, so the empty value then gets tag 0.
        typed.value = NumericValue::empty(std::max(decimals, 0));
    } else {
        typed.fault = readTypedNumber(rest, maxDigits, decimals, typed.value);
    }
    // rest is always a tail of text, so the difference counts the leading blanks as well: two
    // blanks and 12.5 give 6.
    typed.length = text.size() - rest.size();
    return typed;
}

// NotANumber has no message either, so an empty result does not prove that the number was good.
std::string typedNumberMessage(TypedNumber::Fault fault) {
    switch (fault) {
        case TypedNumber::Fault::IsWhole: return fromUtf8("Číslo je celé!");
        case TypedNumber::Fault::TooManyDecimals: return fromUtf8("Příliš mnoho desetinných míst!");
        case TypedNumber::Fault::OutOfRange: return fromUtf8("Překročen rozsah čísla");
        default: return {};
    }
}

}  // namespace tuvak::inline runtime
