#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "interp/variables.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// One argument of a .call or of a user function: a value, or a variable of the caller, or nothing.
struct CallArgument {
    std::optional<Value> value;
    Symbol* variable = nullptr;
    /// The level that holds the variable.
    int level = 0;
};

using CallArguments = std::vector<CallArgument>;

/// Reads and evaluates "(a, "text", 1+2)", closing parenthesis included. A bare name is passed as the variable itself;
/// if there is none, the caller gets an unset one, through which the callee can hand a value back.
/// No value means that an error was raised.
[[nodiscard]] std::optional<CallArguments> parseCallArguments(InterpreterContext& context);

/// Makes the parameter `name` on the current level, which the call has just opened. For a parameter without an
/// argument, pass an empty CallArgument.
void bindParameter(Variables& variables, std::string_view name, CallArgument argument);

/// Runs the subroutine `name` to its end and answers what it returned; no value after an error. The statement line is
/// as it was afterwards. The run loop defines this.
[[nodiscard]] std::optional<Value> callUserFunction(InterpreterContext& context, std::string_view name,
                                                    CallArguments arguments);

}  // namespace tuvak::inline interp
