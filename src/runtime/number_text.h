#pragma once

// Numbers to text and back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/number.h"

namespace tuvak::inline runtime {

namespace number {

/// The plain form with all decimal places: "-12.50", "0.3", "7". A double is rounded to its places; one that has none
/// gets as many as it needs.
std::string toText(const NumericValue& value);

/// The digits without sign, point or leading zeros: "1250" for -12.50, "0" for zero.
std::string writeDigits(const NumericValue& value);

/// From the characters '0' to '9'. Nothing when the number is out of range; reports no error.
[[nodiscard]] std::optional<NumericValue> fromDigits(std::string_view digits, bool negative, int tag = 0);

/// From a whole text such as " -12.50 "; the places are those written. Nothing when it is no number or out of range.
[[nodiscard]] std::optional<NumericValue> fromText(std::string_view text);

}  // namespace number

void appendNumber(std::string& text, const NumericValue& value);

/// How a number fills a field.
struct NumberLayout {
    int width = 0;           ///< 0: as short as possible, without trailing zeros of the fraction
    int decimals = 0;        ///< how many of the digits stand behind the point
    bool zeroFill = false;   ///< leading zeros, and the minus in the first position
    bool zonedSign = false;  ///< the last digit carries the sign: { A..I or } J..R
    bool blankWhenZero = false;
    bool grouped = false;            ///< a blank between thousands, as far as there is room
    bool blankZeroFraction = false;  ///< ".00" is written as `fractionBlank`
    char fractionBlank = ' ';
};

/// The digits right-aligned in the field. A number that does not fit comes back longer than the width.
std::string formatDigitField(std::string_view digits, bool negative, const NumberLayout& layout);

/// A field's display width code taken apart.
struct WidthCode {
    int modifier = 0;
    int width = 0;  ///< may be negative
};
inline constexpr int kWidthModifierStep = 10000;
/// The modifiers that stand apart from the styles: a zero fraction left blank, and the special widths.
inline constexpr int kBlankFractionModifier = 32;
inline constexpr int kSpecialWidthModifier = 33;
WidthCode splitWidthCode(std::int16_t code, int itemType = 0);

/// Negative width: zero fill. Modifier 1 zoned sign, 2 blank when zero, 3 grouped, 4 both, 32 blank zero fraction.
NumberLayout numberLayoutOf(WidthCode code, int decimals);

/// The value's digits, with `decimals` of them behind the point, laid out by a width code (mostly just a width).
namespace number {
std::string digitsOut(const NumericValue& value, int widthCode, int decimals);
}  // namespace number

/// Right-aligned in |width| characters; a negative width pads with '0' and puts the minus first. Digits that do not fit
/// are cut on the left. Width 0 gives as many as needed.
std::string formatIntRadix(std::int64_t value, int width, int radix);
inline std::string intToDec(std::int64_t value, int width) { return formatIntRadix(value, width, 10); }
inline std::string intToOct(std::int64_t value, int width) { return formatIntRadix(value, width, 8); }
inline std::string intToHex(std::int64_t value, int width) { return formatIntRadix(value, width, 16); }

/// Writes intToDec(value, width) over the text from `position` on, lengthening the text if needed.
void formatIntRight(std::int64_t value, std::string& text, std::size_t position, int width);

/// 0 to 15, or -1 for anything else.
constexpr int hexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// What numberCheck found.
struct TypedNumber {
    enum class Fault { None, NotANumber, IsWhole, TooManyDecimals, OutOfRange };

    NumericValue value;      ///< empty after "?"
    std::size_t length = 0;  ///< characters read, leading blanks included
    Fault fault = Fault::None;
};
inline constexpr int kDecimalsAsTyped = -1;

/// Reads a typed number from the start of the text: [-]digits[.digits], 0x and hexadecimal digits, or "?". The fraction
/// is padded to `decimals` places (or kDecimalsAsTyped); `maxDigits` counts those too. Shows nothing.
TypedNumber numberCheck(std::string_view text, int maxDigits, int decimals);

/// The message to show for a fault; empty when there is none.
std::string typedNumberMessage(TypedNumber::Fault fault);

}  // namespace tuvak::inline runtime
