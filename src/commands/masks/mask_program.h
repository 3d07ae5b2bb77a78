#pragma once

#include "commands/masks/mask.h"
#include "interp/context.h"

/// How the mask moves the running program's read position.
namespace tuvak::inline commands {

/// The line of the statement being run.
ProgramPosition statementPosition(InterpreterContext& context);
/// The line of a program line that has just been read.
ProgramPosition positionOf(InterpreterContext& context, const ProgramLine& line);
/// The line behind it.
ProgramPosition nextLinePosition(const InterpreterContext& context);
/// The number of lines of the running program, for checking positions from a file.
std::size_t programLineCount(const InterpreterContext& context);
/// Makes the run loop go on at a line of the mask's program. False when the program is another one.
[[nodiscard]] bool jumpTo(InterpreterContext& context, const Mask& mask, ProgramPosition position);

}  // namespace tuvak::inline commands
