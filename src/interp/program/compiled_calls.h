#pragma once

// The lines of a procedure, compiled once into the steps of a loop body (loop_body.h) that run once for each call.
// They are compiled at the end of a call that has run line by line, over the variables as they stood there: its
// parameters, the variables of the caller that these stand for, and the variables that the lines made. A level
// keeps the variables that it held when it closes for the next that opens at its depth (Variables::isKept), so the
// next call makes each of them at the same address, and the steps stay right for every call made in the same way:
// from the same shape of the variables, with the same names passed, under the same settings.
//
// A step that assigns to a variable which the call has not made yet makes it, as the assignment would; a step that
// reads one that the call has not made yet, and any line that the steps cannot run, leaves the rest of the call to the
// ordinary run, with the variables as the lines before would have left them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "interp/call_arguments.h"
#include "interp/program/flow_state.h"
#include "interp/syntax/prepared_form_steps.h"

namespace tuvak::inline interp {

struct CallNode;
struct CompiledLoop;
struct InlinedRoutine;
struct Label;
class ProgramText;

/// How an argument was passed: the variable itself, or a value of a kind.
struct PassedArgument {
    Symbol* variable = nullptr;
    int level = 0;
    bool value = false;
    std::uint8_t kind = 0;  ///< Of the value: the index of its alternative.

    bool operator==(const PassedArgument&) const = default;
};

struct CompiledCall {
    std::shared_ptr<CompiledLoop> body;
    std::size_t endCall = 0;  ///< The line of the `.end_call` that the lines run to.
    /// What the steps assume of the call.
    std::uint64_t callerShape = 0;
    int level = 0;
    std::vector<PassedArgument> arguments;
    /// The parameters made at the level, then the variables that the lines made there, which the steps refer to.
    std::vector<Variable*> parameters;
    std::vector<Variable*> made;
    /// For each line of steps: the variables of `made` (as bits) that it reads, and those that it assigns to.
    std::vector<std::uint64_t> reads;
    std::vector<std::uint64_t> assigns;
    bool stale = false;
    /// The variables of the caller's level when the lines were compiled, where that level is a procedure's: a call of
    /// this procedure inlined in the lines of that one holds where these are the first variables of its level.
    std::vector<Variable*> callerLevel;
    /// How many further calls the steps of the procedures inlined among the lines reach into, one within another.
    int nesting = 0;
    /// How often the ordinary run has taken a call up, and one of the lines as inlined in a loop body.
    std::uint32_t leftEarly = 0;
    std::uint32_t inlinedLeftEarly = 0;
    /// Of a function: the variable of `made`, or else the parameter, whose value its `.return` gives; -1 if neither.
    int resultMade = -1;
    int resultParameter = -1;
    /// Or else the value of the expression of its `.return`, which a last line of steps computes into `returned`.
    bool returnsComputed = false;
    NumericValue returned;

    /// Where the steps of a function leave its value, if they do.
    [[nodiscard]] const NumericValue* resultPlace() const {
        if (resultMade >= 0) return &made[static_cast<std::size_t>(resultMade)]->number;
        return returnsComputed ? &returned : nullptr;
    }
};

/// How the arguments of a call are passed.
[[nodiscard]] std::vector<PassedArgument> passedArguments(const CallArguments& arguments);

/// The compiled lines of the procedure whose head is `label` in the running text, where they hold for a call made now
/// with these arguments; null otherwise. It is asked before the call has entered the procedure.
[[nodiscard]] CompiledCall* keptCompiledCall(InterpreterContext& context, ProgramText& text, const Label& label,
                                             const CallArguments& arguments);

/// The same for a call whose arguments are all variables, passed so.
[[nodiscard]] CompiledCall* keptCompiledCall(InterpreterContext& context, ProgramText& text, const Label& label,
                                             const std::vector<PassedArgument>& variables);

/// Where the steps of a call have stopped.
struct CallSteps {
    bool stepped = false;  ///< Else they could not run at all.
    bool ended = false;    ///< At the end of the call.
    /// The line of steps at which they stopped, and the variables of `made` that they have made.
    StepsOnce once;
};

/// Runs the compiled lines of a procedure for a call that keptCompiledCall() has found them for, before the call
/// enters it: no frame and no level are made while the steps run, as none of them can observe either. The call's
/// values lie in the variables that its parameters will be, and $strlen is set. Where the steps end before the call
/// does, the call enters and takeUpCall() leaves it as the lines that have run would have.
[[nodiscard]] CallSteps runCompiledCall(InterpreterContext& context, CompiledCall& call,
                                        const CallArguments& arguments);

/// The same for a call that keptCompiledCall() has found them for by its variables.
[[nodiscard]] CallSteps runCompiledCallOfVariables(InterpreterContext& context, CompiledCall& call);

/// Behind runCompiledCall(), once the call has entered the procedure: makes what the steps have made, and puts the
/// cursor where the ordinary run takes the call up.
void takeUpCall(InterpreterContext& context, CompiledCall& call, const CallSteps& ran);

/// What a call that runs line by line notes in its frame, so that its lines are compiled when it ends.
struct CallToCompile {
    const ProgramText* text = nullptr;
    std::size_t head = 0;  ///< The line of the label.
    std::size_t parameterCount = 0;
    std::uint64_t callerShape = 0;
    std::vector<PassedArgument> arguments;
    /// Of a `.gosub`: the lines from its label to `.return`, at the level of the caller.
    bool routine = false;
    /// Of a function called in an expression: the lines to the `.return` of its value.
    bool function = false;
    int blockDepth = 0;
};

/// Whether a call of the procedure whose head is `label` is to note itself for compiling; a call in an expression where
/// `function`.
[[nodiscard]] bool mayCompileCall(InterpreterContext& context, ProgramText& text, const Label& label,
                                  bool function = false);

/// At `.end_call` of a call that has noted itself so, before it returns: compiles its lines.
void compileEndingCall(InterpreterContext& context);

/// A function called in an expression: its lines up to the `.return(name)` that gave its value, compiled as those of
/// a procedure are, where that `.return` stands alone outside any block.

/// The compiled lines of the function whose head is `label`, where they hold for a call made now with these arguments.
[[nodiscard]] CompiledCall* keptCompiledFunction(InterpreterContext& context, ProgramText& text, const Label& label,
                                                 const CallArguments& arguments);

/// At `.return(...)` of a function that has noted itself so, before it returns: compiles its lines.
void compileReturningFunction(InterpreterContext& context);

/// The value that the function returns, where its steps have ended and the value is one that they have left.
[[nodiscard]] std::optional<NumericValue> functionValue(const CompiledCall& function, const CallSteps& ran,
                                                        const CallArguments& arguments);

/// takeUpCall() for a function.
void takeUpFunction(InterpreterContext& context, CompiledCall& function, const CallSteps& ran);

/// The lines that `.gosub` runs, from its label to the first `.return`, compiled as those of a procedure are, but
/// over the variables of the caller: a routine makes no level, and the steps hold while the variables keep the shape
/// that they had at the `.gosub`.

/// Whether a `.gosub` to `label` is to note itself for compiling.
[[nodiscard]] bool mayCompileRoutine(InterpreterContext& context, ProgramText& text, const Label& label);

/// At a `.return` of a routine that has noted itself so, before it returns: compiles its lines.
void compileReturningRoutine(InterpreterContext& context);

/// The compiled lines of the routine at `label`, where they hold for a `.gosub` made now; null otherwise.
[[nodiscard]] CompiledCall* keptCompiledRoutine(InterpreterContext& context, ProgramText& text, const Label& label);

/// The compiled lines of the routine that a `.gosub` alone on `line` of `text` goes to, where they hold wherever the
/// steps of `body` do: compiled for the same shape of the variables at this level, under the same switches, and
/// lying outside the body's lines. Null otherwise.
[[nodiscard]] std::shared_ptr<CompiledCall> routineToInline(const InterpreterContext& context, ProgramText& text,
                                                            const ProgramLine& line, const CompiledLoop& body);

/// The procedure that a `.call` alone on `line` calls, ready to run from the steps of `body` in place of the line: its
/// compiled lines hold wherever the steps of the body do, the values passed are computed by steps (`values`, lowered
/// with `builder`; none for a variable passed), and each variable that its lines make is made where its lines run on
/// every way through them before any reads it, in the order `madeOrder`, `madeBefore` of them in front of each line.
struct CallToInline {
    std::shared_ptr<CompiledCall> call;
    std::vector<std::optional<NumberSteps>> values;
    std::vector<std::uint8_t> madeOrder;
    std::vector<std::uint8_t> madeBefore;
};
[[nodiscard]] std::optional<CallToInline> callToInline(InterpreterContext& context, ProgramText& text,
                                                       const ProgramLine& line, const CompiledLoop& body,
                                                       StepBuilder& builder);

/// The same for a `.call` alone on `line` among the lines of a procedure being compiled at their end, into `body`: the
/// procedure called was compiled where the procedure being compiled had made the first of the variables that it has
/// now. Whether every way through the lines comes to the call with just those made is looked at once the lines are
/// compiled.
[[nodiscard]] std::optional<CallToInline> nestedCallToInline(InterpreterContext& context, ProgramText& text,
                                                             const ProgramLine& line, const CompiledLoop& body,
                                                             StepBuilder& builder);

/// The same for a function of `text` called in an expression with `arguments`, whose steps are to run in front of
/// those of the expression: they change none but its own variables, and leave its value in one that they make.
[[nodiscard]] std::optional<CallToInline> functionToInline(InterpreterContext& context, ProgramText& text,
                                                           std::string_view name, const CallNode& arguments,
                                                           const CompiledLoop& body, StepBuilder& builder);

/// Whether the variables that the compiled lines of a call make, and the parameters passed as values, are still kept
/// where the steps found them, as a call made now would find them.
[[nodiscard]] bool keptForInlining(const Variables& variables, const CompiledCall& call);

/// Runs them, before the `.gosub` has made its frame.
[[nodiscard]] CallSteps runCompiledRoutine(CompiledCall& routine);

/// Where the steps of a routine inlined in a loop body (loop_body.h) stop before its end, at its step `step`: makes
/// the frame of the `.gosub` on `line`, which the cursor has passed, and puts the cursor where the ordinary run takes
/// the routine up.
void takeUpInlinedRoutine(InterpreterContext& context, ProgramLine& line, const InlinedRoutine& inlined,
                          std::size_t step);

/// Behind runCompiledRoutine(), once the frame is made and the cursor is in the routine's text: puts it where the
/// ordinary run takes the routine up.
void takeUpRoutine(InterpreterContext& context, CompiledCall& routine, const CallSteps& ran);

}  // namespace tuvak::inline interp
