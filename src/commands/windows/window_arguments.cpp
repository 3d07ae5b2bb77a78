/*
 * Reads the arguments of screen statements from context.line; the list readers build on
 * readCoordinate, and each step consumes what it accepts, so calls must follow the order of the
 * arguments.
 */
#include "commands/windows/window_arguments.h"

#include <algorithm>

#include "interp/action.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/scanner.h"

namespace tuvak::inline commands {

std::optional<Coordinate> readCoordinate(InterpreterContext& context) {
    // Room for any attribute, and small enough to be multiplied by a cell size.
    constexpr int kLargest = 99'999;
    const auto argument = evalIntExpression(context);
    if (!argument) return std::nullopt;
    // A value of 250000 becomes 99999 without an error, and -250000 becomes -99999.
    return Coordinate{std::clamp(argument->value, -kLargest, kLargest), context.line.accept('#')};
}

std::optional<std::vector<Coordinate>> readCoordinates(InterpreterContext& context, int count) {
    std::vector<Coordinate> values;
    while (std::ssize(values) < count) {
        // No comma is wanted before the first value; a count of 0 reads nothing and gives an empty
        // list.
        if (!values.empty() && !context.line.accept(',')) {
            fail(Error::BadArgumentSyntax);
            return std::nullopt;
        }
        const auto value = readCoordinate(context);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<std::vector<Coordinate>> readClosedCoordinates(InterpreterContext& context, int count) {
    auto values = readCoordinates(context, count);
    // After a failed read the bracket is not looked for, so no second error is raised.
    return values && closeArguments(context) ? values : std::nullopt;
}

bool closeArguments(InterpreterContext& context) {
    const bool closed = context.line.accept(')');
    if (!closed) fail(Error::BadArgumentSyntax);
    context.line.skipBlanks();
    return closed;
}

std::optional<std::string> readDisplayText(InterpreterContext& context, char end) {
    auto argument = scanStringArg(context, end);
    if (!argument) return std::nullopt;
    expandCodeTags(argument->text);
    return std::move(argument->text);
}

}  // namespace tuvak::inline commands
