#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/call_arguments.h"
#include "interp/program/compiled_calls.h"
#include "interp/program/flow_state.h"

/// Jumps, subroutines, program calls and libraries. Names of labels are in lower case.
namespace tuvak::inline interp {

/// Reads the name of a label at the scan position; a missing one is an error.
[[nodiscard]] std::optional<std::string> scanLabelName(InterpreterContext& context);

/// `.goto`.
[[nodiscard]] Action jumpToLabel(InterpreterContext& context, std::string_view name);

/// `.goto label`, as a statement: the run loop runs a jump back to a label as rounds where it is registered so.
[[nodiscard]] Action jumpStatement(InterpreterContext& context);

/// `.gosub`. The return goes on at the scan position.
[[nodiscard]] Action gosubToLabel(InterpreterContext& context, std::string_view name);

/// `.call`: a subroutine of the running program, of a calling one or of a library; or else of `program`, when given.
[[nodiscard]] Action callProcedure(InterpreterContext& context, std::string_view name, CallArguments arguments,
                                   const std::shared_ptr<ProgramText>& program = nullptr);

/// What a `.call` line found, kept with it while the variables keep their shape: the procedure in the text that runs
/// the line, and each argument a variable of the caller, or else the kept form of the arguments, which calls no
/// function. The scan of the line then goes from `start` to `end` at once.
struct KeptCall {
    const ProgramText* text = nullptr;
    const Label* label = nullptr;
    std::string name;
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint64_t shape = 0;
    /// The call is the line's one statement, which a round of compiled steps may run without loading it.
    bool wholeLine = false;
    /// A `.gosub`, which passes nothing.
    bool gosub = false;
    std::vector<PassedArgument> arguments;
    /// Where some arguments are values: the start of their list, whose kept form computes them for each call.
    std::size_t values = std::string_view::npos;
};

/// The procedure of that name in the running texts, where it lies in `text` and the name alone finds it there.
[[nodiscard]] const Label* procedureOfText(const FlowState& flow, const ProgramText& text, std::string_view name);

/// The statement `.call name(arguments)`.
[[nodiscard]] Action callStatement(InterpreterContext& context);

/// The statement `.gosub label`.
[[nodiscard]] Action gosubStatement(InterpreterContext& context);

/// A `.call` or `.gosub` line that a round of compiled steps has come to, run from what it has kept as the statement
/// would run it, with the cursor behind it. Nothing where it cannot be run so; nothing has then been done.
[[nodiscard]] std::optional<Action> callFromSteps(InterpreterContext& context, ProgramLine& line);

/// Where the steps of a procedure inlined in a loop body (loop_body.h) stop before its end, at its step `step`: the
/// `.call` on `line`, which the cursor has passed, enters the procedure with the values that the steps have left in its
/// parameters, and the ordinary run takes its lines up at that step's line.
[[nodiscard]] Action takeUpInlinedCall(InterpreterContext& context, ProgramLine& line, const InlinedRoutine& inlined,
                                       std::size_t step);

/// Notes the place of a call, so that leaveFrame() can come back to it.
void enterFrame(InterpreterContext& context, CallFrame::Kind kind);

/// Returns from the innermost call: its variables and loops go, and the caller's line is the statement line again.
void leaveFrame(InterpreterContext& context);

/// Drops the calls until only `count` are left.
void leaveFramesAbove(InterpreterContext& context, std::size_t count);

/// Finds and reads a program. Null after an error, which a fault in its labels is too.
std::shared_ptr<ProgramText> loadProgram(InterpreterContext& context, std::string_view name);

/// Starts a program on a new level.
[[nodiscard]] Action callProgram(InterpreterContext& context, ProgramCall call);

/// Ends the running program and goes on in its caller, or in the program that it has chained to.
[[nodiscard]] Action returnFromProgram(InterpreterContext& context);

/// How many frames lie below that of the running program; nothing at the prompt.
[[nodiscard]] std::optional<std::size_t> runningProgramFrame(const FlowState& flow);

/// False when no further program or library fits, which is an error.
[[nodiscard]] bool hasRoomForProgram(const InterpreterContext& context);

/// The same for subroutines and actions.
[[nodiscard]] bool hasRoomForSubroutine(const InterpreterContext& context);

/// Whether one more subroutine fits, and `within` more called from it, without an error where they do not.
[[nodiscard]] bool subroutineFits(const FlowState& flow, int within = 0);

}  // namespace tuvak::inline interp
