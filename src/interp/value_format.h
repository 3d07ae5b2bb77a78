#pragma once

#include <cstddef>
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

/// Aligns a formatted value and brings it to the width.
void layOut(std::string& text, const ValueFormat& format);

}  // namespace tuvak::inline interp
