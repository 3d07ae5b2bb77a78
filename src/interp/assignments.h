#pragma once

#include "interp/action.h"

namespace tuvak::inline interp {

struct InterpreterContext;

enum class AssignmentResult {
    Done,
    Failed,
    /// The statement is something else; the scan position is where it was.
    NoAssignment,
};

/// Runs the assignment at the scan position (=, :=, +=, -=, *=, /=, |=, ++, --, @=, ?=, ::=), and any further ones that
/// follow behind commas. The scan stops at the first character behind the last that is no blank.
AssignmentResult execAssignment(InterpreterContext& context);

enum class Step { Up, Down };

/// Runs the argument of .inc or .dec: a variable, and optionally an amount with or without an operator.
[[nodiscard]] bool execIncrement(InterpreterContext& context, Step step);

/// The statements ".inc" and ".dec".
[[nodiscard]] Action incrementStatement(InterpreterContext& context);
[[nodiscard]] Action decrementStatement(InterpreterContext& context);

}  // namespace tuvak::inline interp
