#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "interp/action.h"
#include "interp/keywords.h"

/// What statements, expressions and utilities need of the running program.
namespace tuvak::inline interp {

struct InterpreterContext;
class LineSource;

/// The keyword of the statement being run.
Keyword currentKeyword(const InterpreterContext& context);

/// The lines that follow the current statement, as the preprocessor lets them through; at the prompt, the terminal.
/// A compiled program delivers source text too.
LineSource& programSource(InterpreterContext& context);

/// Appends the program's next line, without its comments, to the statement line. False at the end of the program.
[[nodiscard]] bool appendNextProgramLine(InterpreterContext& context);

/// The file of the running program, and the number of the line last read from it; empty and 0 at the prompt.
std::string programName(const InterpreterContext& context);
int programLineNumber(const InterpreterContext& context);

/// How many programs are running, libraries included; 0 at the prompt.
int callDepth(const InterpreterContext& context);

/// Runs `text` as a statement line in the middle of another statement, as the action of a menu item, a button or a
/// field does. The interrupted line and the switches are put back afterwards. False when the run state is set.
[[nodiscard]] bool runWithSavedContext(InterpreterContext& context, std::string_view text);

}  // namespace tuvak::inline interp
