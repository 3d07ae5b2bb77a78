#pragma once

namespace tuvak::inline interp {

struct InterpreterContext;

/// Closes the program's files and windows, puts the switches back as they were configured, and drops all variables,
/// macros and defined names. The programs themselves go on: this is `_reset`.
void endProgramReset(InterpreterContext& context);

/// The same, and no program is running any more.
void endProgramRun(InterpreterContext& context);

}  // namespace tuvak::inline interp
