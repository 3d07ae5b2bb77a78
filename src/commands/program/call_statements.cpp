#include <algorithm>
#include <tuple>

#include "commands/program/program_statements.h"
#include "interp/expressions.h"
#include "interp/program/calls.h"
#include "interp/program/compiled_calls.h"
#include "interp/program/end_of_run.h"
#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "interp/scanner.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

using Kind = CallFrame::Kind;

[[nodiscard]] Action callWithArguments(InterpreterContext& context, std::string_view name,
                                       const std::shared_ptr<ProgramText>& program = nullptr) {
    context.line.skipBlanks();
    std::optional<CallArguments> arguments = parseCallArguments(context);
    return arguments ? callProcedure(context, name, std::move(*arguments), program) : Action::Failed;
}

[[nodiscard]] Action returnValue(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.frames.back().kind != Kind::Function) return fail(Error::ResultNotExpected);
    std::optional<CallArguments> results = parseCallArguments(context);
    if (!results) return Action::Failed;
    if (results->size() != 1) return fail(Error::BadCallArguments);

    CallArgument& result = results->front();
    if (!result.value) {
        const Variable* variable = result.variable ? context.variables.findVariable(*result.variable) : nullptr;
        if (!variable || variable->isUnset()) return fail(Error::UndefinedVariable);
        result.value = valueOf(*variable);
    }
    flow.functionResult = std::move(result.value);
    compileReturningFunction(context);
    leaveFrame(context);
    return Action::Continue;
}

/// .return, .return(value) or .return label, which goes on at that label of the caller.
[[nodiscard]] Action returnFromSubroutine(InterpreterContext& context) {
    constexpr std::size_t kShortestLabel = 3;
    const std::vector<CallFrame>& frames = context.flow->frames;
    if (frames.empty() || frames.back().kind == Kind::Program || frames.back().kind == Kind::Action) {
        return fail(Error::ReturnOutsideCall);
    }
    const int next = context.line.skipBlanks();
    if (next == '(') return returnValue(context);

    std::optional<std::string> label;
    context.line.prescanToSemicolon();
    if (isLabelCharacter(static_cast<char>(next)) && frames.back().kind != Kind::Function &&
        withoutTrailingBlanks(context.line.rest()).size() >= kShortestLabel) {
        label = scanLabelName(context);
    }
    if (context.aborted()) return Action::Failed;
    if (!label && frames.back().kind == Kind::Gosub) compileReturningRoutine(context);
    leaveFrame(context);
    return label ? jumpToLabel(context, *label) : Action::Continue;
}

[[nodiscard]] Action endCall(InterpreterContext& context) {
    const std::vector<CallFrame>& frames = context.flow->frames;
    const auto frame =
        std::find_if(frames.rbegin(), frames.rend(), [](const CallFrame& open) { return open.kind != Kind::Gosub; });
    if (frame == frames.rend() || frame->kind == Kind::Program || frame->kind == Kind::Action) {
        return fail(Error::EndCallOutsideCall);
    }
    if (frame == frames.rbegin()) compileEndingCall(context);
    leaveFramesAbove(context, static_cast<std::size_t>(frames.rend() - frame) - 1);
    return Action::Continue;
}

/// The name of a program: in quotes, or up to a blank or "(".
std::optional<std::string> scanProgramName(InterpreterContext& context) {
    StatementLine& line = context.line;
    if (isQuote(line.skipBlanks())) return scanQuotedRun(context, line.nextChar());
    const std::size_t start = line.position();
    while (line.peek() > ' ' && line.peek() != '(') line.nextChar();
    return line.position() == start ? "login" : std::string(line.since(start));
}

/// Reads "name arguments", which take the whole line.
std::optional<ProgramCall> scanProgramCall(InterpreterContext& context) {
    context.line.prescanStatement();
    const std::optional<std::string> name = context.aborted() ? std::nullopt : scanProgramName(context);
    std::shared_ptr<ProgramText> text = name ? loadProgram(context, *name) : nullptr;
    if (!text) return std::nullopt;
    ProgramCall call{std::move(text), splitIntoWords(context.line.rest())};
    context.line.seekToEnd();
    return call;
}

[[nodiscard]] Action chain(InterpreterContext& context) {
    context.flow->successor = scanProgramCall(context);
    return context.flow->successor ? Action::EndProgram : Action::Failed;
}

/// @@name(arguments): the subroutine of that program which is named like its file.
[[nodiscard]] Action callProgramAsProcedure(InterpreterContext& context) {
    const std::optional<std::string> name = scanProgramName(context);
    const std::shared_ptr<ProgramText> text = name ? loadProgram(context, *name) : nullptr;
    return text ? callWithArguments(context, toLowerCz(pathSplitName(*name).name), text) : Action::Failed;
}

[[nodiscard]] Action callNamedProgram(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (context.line.accept('@')) return callProgramAsProcedure(context);
    if (equalsNoCase(withoutTrailingBlanks(context.line.rest()), "stav")) return Action::NextLine;
    if (std::exchange(flow.restarted, false)) return chain(context);
    std::optional<ProgramCall> call = scanProgramCall(context);
    return call ? callProgram(context, std::move(*call)) : Action::Failed;
}

/// .exit [label]: ends the program; its caller goes on at the label.
[[nodiscard]] Action exitProgram(InterpreterContext& context) {
    if (statementRest(context)) context.flow->labelInCaller = scanLabelName(context).value_or("");
    return context.aborted() ? Action::Failed : Action::EndProgram;
}

[[nodiscard]] Action loadLibrary(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    const std::optional<StringArgument> name = scanStringArg(context, ' ');
    std::shared_ptr<ProgramText> text = name && hasRoomForProgram(context) ? loadProgram(context, name->text) : nullptr;
    if (!text) return Action::Failed;
    flow.libraries.push_back({++flow.lastLibraryHandle, std::move(text)});
    context.variables.setNumber(SystemVariable::Strlen, flow.lastLibraryHandle);
    return Action::Continue;
}

[[nodiscard]] Action removeLibrary(InterpreterContext& context) {
    const std::optional<IntArgument> handle = evalIntExpression(context);
    if (!handle) return Action::Failed;
    const auto removed =
        std::erase_if(context.flow->libraries, [&](const Library& library) { return library.handle == handle->value; });
    return removed ? Action::Continue : fail(Error::BadLevelNumber);
}

[[nodiscard]] Action setErrorHandler(InterpreterContext& context) {
    std::string& handler = context.flow->errorHandler;
    handler.clear();
    if (statementRest(context)) handler = scanLabelName(context).value_or("");
    if (handler == kMarkErrorOnly) leaveToRunState(context.variables.assignVariable("error", false));
    return Action::Continue;
}

/// end -n: the run ends after n seconds. end n: it ends when one statement waits that long.
[[nodiscard]] Action limitRunTime(InterpreterContext& context) {
    constexpr int kTickMilliseconds = 55;
    constexpr int kLongestLimit = 2'000'000;
    const std::optional<IntArgument> argument = evalIntExpression(context);
    if (!argument) return Action::Failed;
    const int seconds = std::clamp(argument->value, -kLongestLimit, kLongestLimit);
    const int ticks = (seconds * 1000 - kTickMilliseconds / 2) / kTickMilliseconds;

    FlowState& flow = *context.flow;
    flow.statementsAreTimed = seconds > 0;
    setRunTimeLimit(seconds < 0 ? ticks : seconds,
                    flow.closeHandler.empty() ? TimeLimitKind::Hard : TimeLimitKind::Soft);
    return Action::Continue;
}

/// exit leaves the system; exit name names the subroutine that is asked before the window closes or the time is up.
[[nodiscard]] Action exitSystem(InterpreterContext& context) {
    constexpr std::size_t kMaxHandlerName = 10;
    if (!statementRest(context)) return Action::LeaveSystem;
    if (!startsIdentifier(context.line.peek()))
        return evalIntExpression(context) ? Action::LeaveSystem : Action::Failed;

    const std::optional<std::string> name = scanIdentifier(context);
    if (!name) return Action::Failed;
    if (name->size() > kMaxHandlerName) return fail(Error::HandlerNameTooLong);
    context.flow->closeHandler = *name;
    updateMenuEnabling(MenuEnabling::CloseByProgram);
    setTimeLimitKind(TimeLimitKind::Soft);
    return Action::Continue;
}

[[nodiscard]] Action reset(InterpreterContext& context) {
    endProgramReset(context);
    clearTextWindow();
    return Action::Continue;
}

/// _save and _load only say that they do nothing.
[[nodiscard]] Action notImplementedNotice(InterpreterContext& context) {
    constexpr int kNotImplementedMessage = 200;
    if (!scanStringArg(context, ' ')) return Action::Failed;
    hideTextWindowStack();
    writeLineToChannel(channel::kMessage, msgText(kNotImplementedMessage));
    beep();
    std::ignore = pressEnterPrompt();  // any answer goes on
    showTextWindowStack();
    return Action::Continue;
}

}  // namespace

void registerCallStatements(StatementRegistry& statements) {
    statements.add(".gosub", gosubStatement);
    statements.add(".call", callStatement);
    statements.add(".return", returnFromSubroutine);
    statements.add(".end_call", endCall);

    statements.add("@", callNamedProgram);
    statements.add(".chain", chain);
    statements.add(".exit", exitProgram);
    statements.add(".lib", loadLibrary);
    statements.add(".rmlib", removeLibrary);

    statements.add(".onerr", setErrorHandler);
    statements.add("end", limitRunTime);
    statements.add("exit", exitSystem);
    statements.add("bye", [](InterpreterContext&) { return Action::LeaveSystem; });
    statements.add("/", [](InterpreterContext&) { return Action::EndRun; });
    statements.add("_reset", reset);
    statements.add({"_save", "_load"}, notImplementedNotice);
}

}  // namespace tuvak::inline commands
