#pragma once

#include <string_view>

#include "interp/context.h"
#include "interp/program/flow_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// Runs statements, beginning with what `first` asks for, until the run is over. The answer says why: Failed for an
/// error that no handler took (or a stop), EndRun or LeaveSystem. An Abort that no handler takes passes through.
[[nodiscard]] Action runProgramLoop(InterpreterContext& context, Action first);

/// Runs the function or action whose frame was entered last, in the middle of a statement, and leaves that frame. False
/// when the interrupted statement must give up: the run state is then set.
[[nodiscard]] bool runNested(InterpreterContext& context, Action first);

/// Whether a `.rep` of the current line is waiting to test its condition again.
[[nodiscard]] inline bool lineRepeats(const FlowState& flow) {
    return !flow.loops.empty() && flow.loops.back().repeatsLine &&
           (flow.frames.empty() || flow.loops.size() > flow.frames.back().loopCount);
}

[[nodiscard]] inline bool tracing(const InterpreterContext& context) { return context.settings().run.trace; }

/// Hands a text to the debugger.
void traceLine(InterpreterContext& context, std::string_view text);

/// Prints a text line of the program, unless a menu being built takes it.
[[nodiscard]] Action writeTextLine(InterpreterContext& context, std::string_view text);

}  // namespace tuvak::inline interp
