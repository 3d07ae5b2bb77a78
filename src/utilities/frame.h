#pragma once

#include "interp/action.h"
#include "runtime/run_state.h"

// The frame around every numbered utility. A utility itself is a function that asks its questions
// (interp/dialogue.h, interp/options.h), does its work and reports through the run state.

namespace tuvak::inline interp {
struct InterpreterContext;
class LineSource;
class ParameterSource;
}  // namespace tuvak::inline interp

namespace tuvak::inline utilities {

/// Runs a utility statement. The answers are the lines of `lines` (the program up to "%", or the terminal), unless the
/// statement carries them, parted by "|", or names a file of them behind "@". Sets $exstat to 1, or to 4 after a
/// failure, and $stav to its earlier value.
[[nodiscard]] Action runSubCommand(InterpreterContext& context, LineSource& lines);

enum class Answers { Given, Typed };

/// How the floors below behave while this utility runs.
[[nodiscard]] UtilityPolicy utilityPolicy(Utility utility);

/// Runs a utility with these answers, and finishes its output. The thread may be a worker, or be running another
/// utility. False when it failed; the run state then tells how.
[[nodiscard]] bool runUtility(InterpreterContext& context, Utility utility, ParameterSource& parameters,
                              Answers answers = Answers::Given);

}  // namespace tuvak::inline utilities
