#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "interp/substitution.h"
#include "interp/variables.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// What the letters and the width behind the "%" of a substitution ask for.
struct ValueFormat {
    enum class Alignment { None, Left, Right, Centre };

    std::size_t width = 0;
    WidthStyle style = WidthStyle::Plain;
    Alignment alignment = Alignment::None;
    /// "z": blanks in front of a number, where there would be zeros.
    bool suppressZeros = false;
    bool hexadecimal = false;
    /// "x": the last character of the value fills the width.
    bool repeatsLast = false;
    /// "kn": all texts of a code list.
    bool wholeList = false;
    /// "kx" and "nx": fills the width in place of a zero.
    std::optional<char> zeroFiller;

    /// For appendFormattedNumber and the fields of records.
    int widthCode() const;
};

/// Reads the letters and the width; the "%" has been taken. Nothing if they are not understood.
[[nodiscard]] std::optional<ValueFormat> scanValueFormat(InterpreterContext& context);

std::string formatPlainValue(const Value& value, const ValueFormat& format);

/// A value of a variable as a form that asks for this format shows it: formatted, laid out and cut to the width.
[[nodiscard]] std::string formatSubstitutedValue(const Value& value, const ValueFormat& format);

/// Aligns a formatted value and brings it to the width.
void layOut(std::string& text, const ValueFormat& format);

/// Appends the digits of a whole number, and a sign if it is negative. In line, as substitution writes a counter into
/// a text this way most often.
inline void appendWholeNumber(std::int64_t value, std::string& text) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // A sign and the digits of any 64-bit number, written backwards from the end two at a time.
    char digits[20];
    char* first = std::end(digits);
    const auto writePairs = [&first](auto rest) {
        while (rest >= 100) {
            const auto pair = static_cast<std::size_t>(rest % 100 * 2);
            rest /= 100;
            *--first = kPairs[pair + 1];
            *--first = kPairs[pair];
        }
        if (rest >= 10) {
            *--first = kPairs[rest * 2 + 1];
            *--first = kPairs[rest * 2];
        } else {
            *--first = static_cast<char>('0' + rest);
        }
    };
    // Through the unsigned type, where the smallest number has its magnitude; in 32 bits where it fits, which divide
    // faster.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude <= UINT32_MAX) {
        writePairs(static_cast<std::uint32_t>(magnitude));
    } else {
        writePairs(magnitude);
    }
    if (value < 0) *--first = '-';
    text.append(first, static_cast<std::size_t>(std::end(digits) - first));
}

/// appendFormattedNumber() with width code 0, where a whole number is written in line.
inline void appendPlainNumber(const NumericValue& value, std::string& text) {
    if (value.isSmall() && value.tag() == 0) [[likely]]
        return appendWholeNumber(value.smallDigits(), text);
    appendFormattedNumber(value, 0, text);
}

}  // namespace tuvak::inline interp
