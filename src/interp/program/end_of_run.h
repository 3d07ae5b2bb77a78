#pragma once

namespace tuvak::inline interp {

struct InterpreterContext;

/// Closes the program's files and windows, puts the switches back as they were configured, and drops all variables,
/// macros and defined names. The programs themselves go on: this is `_reset`.
void endProgramReset(InterpreterContext& context);

enum class Afterwards { Prompt, Leave };

/// The same, and no program is running any more. When the system is left, the screen stays as it is.
void endProgramRun(InterpreterContext& context, Afterwards afterwards);

}  // namespace tuvak::inline interp
