#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/number.h"

// Expressions as arguments of statements. Each function reads at the scan position of the statement line and, unless it
// says otherwise, stops at the character that ended the expression. No value means that an error was raised.

namespace tuvak::inline interp {

struct InterpreterContext;

/// A numeric expression. Products and quotients keep the decimal places of the operand that has most, but at least the
/// default precision; a prefix ":n" or "[n]" sets the places instead.
[[nodiscard]] std::optional<NumericValue> evalExpression(InterpreterContext& context);

/// The same as one of several arguments: a missing one is an error, and a "," behind it is taken.
[[nodiscard]] std::optional<NumericValue> evalNumericArgument(InterpreterContext& context);

struct IntArgument {
    int value = 0;
    /// The character that ended the expression; 0 at the end of the line.
    int end = 0;
};

/// An integer expression of numbers, numeric variables and fields, in 32 bits. Decimal points are ignored: a variable
/// holding 1.50 counts as 150. An empty expression is 0.
[[nodiscard]] std::optional<IntArgument> evalIntExpression(InterpreterContext& context);

/// The same, but the character that ended the expression is taken, so the next argument can be read at once.
[[nodiscard]] std::optional<IntArgument> evalIntArgument(InterpreterContext& context);

/// The text with CR LF in place of each kMemoLineBreak.
std::string withLineEnds(std::string_view text);

/// A text made of literals, variables, fields, functions and {condition?one:other}, joined by "+", or by "|", which
/// drops the blanks in front of it.
[[nodiscard]] std::optional<std::string> expandTextArgument(InterpreterContext& context);

/// Comparisons joined by "&&" and "||", with or without enclosing parentheses. The scan stops at the first character
/// behind the condition that is no blank.
[[nodiscard]] std::optional<bool> evalCondition(InterpreterContext& context);

}  // namespace tuvak::inline interp
