#pragma once

#include <cstdint>

#include "runtime/error.h"

namespace tuvak::inline interp {

/// What the run loop does after a statement. Whatever a handler answers, a run state that is set counts as Failed.
enum class Action : std::uint8_t {
    /// Done. The scan position stands at or just behind the character that ended the statement: after a ";" the rest
    /// of the line is the next statement, after a "," or "|" the same handler runs again for its next group of
    /// arguments, and anything else ends the line.
    Continue,
    NextLine,     ///< Done; the rest of the line is not used.
    RunRest,      ///< The text from the scan position on is the next statement.
    Failed,       ///< An error was raised, or the run state was set in another way.
    EndProgram,   ///< The running program ends and its caller goes on.
    EndRun,       ///< All programs end; back to the prompt.
    LeaveSystem,  ///< The process ends.
};

/// Raises a run-time error and answers Action::Failed.
Action fail(Error error);

/// Continue when `succeeded`; else Failed, for an error that has been raised already.
[[nodiscard]] constexpr Action continueIf(bool succeeded) { return succeeded ? Action::Continue : Action::Failed; }

}  // namespace tuvak::inline interp
