#pragma once

#include <string>

#include "runtime/number.h"
#include "runtime/number_text.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// Replaces the form 'name', 'name[2:3]', 'name+1' or 'name%r8' whose opening apostrophe stands at the scan position by
/// its value. The position stays. A form that cannot be read is reported and stays as it is. The statement line calls
/// this by itself as it is read.
void substituteApostrophes(InterpreterContext& context);

/// Performs all substitutions in a text that is not the statement line. False if one failed; nothing is reported then.
[[nodiscard]] bool substituteInText(InterpreterContext& context, std::string& text);

/// The styles of a width code, which is a width plus kWidthModifierStep times the style.
enum class WidthStyle { Plain, ZeroFilled, BlankIfZero, Grouped, GroupedBlankIfZero, Date, Period };

/// Appends a number as '%...' shows it. With width code 0: unpadded and without trailing zeros in the fraction.
void appendFormattedNumber(const NumericValue& value, int widthCode, std::string& text);

}  // namespace tuvak::inline interp
