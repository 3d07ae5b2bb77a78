#include "interp/interpreter_thread.h"

#include "interp/program/calls.h"
#include "interp/program/end_of_run.h"
#include "interp/program/run_loop.h"
#include "runtime/files/shell_names.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attention.h"
#include "screen/main_window.h"
#include "screen/screen_state.h"

namespace tuvak::inline interp {
namespace {

constexpr std::string_view kDefaultProgram = "login";
constexpr std::string_view kRestartProgram = "RM";

[[nodiscard]] bool programExists(std::string_view name) {
    FileBlock block;
    return openProgramFile(block, name);
}

[[nodiscard]] Action startProgram(InterpreterContext& context, std::string_view name,
                                  std::vector<std::string> arguments) {
    std::shared_ptr<ProgramText> text = loadProgram(context, name);
    return text ? callProgram(context, {std::move(text), std::move(arguments)}) : Action::Failed;
}

[[nodiscard]] Action startGivenProgram(InterpreterContext& context, const std::vector<std::string>& arguments) {
    std::shared_ptr<ProgramText> text = loadProgram(context, arguments[0]);
    if (!text) return Action::Failed;
    nameAsGiven(text->name(), arguments[0]);
    return callProgram(context, {std::move(text), {arguments.begin() + 1, arguments.end()}});
}

[[nodiscard]] Action startFirstProgram(InterpreterContext& context, const FirstProgram& first) {
    const std::vector<std::string>& arguments = first.arguments;
    if (arguments.empty()) {
        if (programExists(kDefaultProgram)) return startProgram(context, kDefaultProgram, {});
    } else if (!hasDesktopWindow() || programExists(arguments[0])) {
        // Where no window shows the prompt instead, a missing program must be told of.
        return startGivenProgram(context, arguments);
    }
    if (first.showTitle) first.showTitle();
    return Action::NextLine;
}

/// Starts the first program and then tells the caller so, also when the start is broken off.
[[nodiscard]] Action startAndTell(InterpreterContext& context, const FirstProgram& first) {
    const OnExit tell([&] {
        if (first.started) first.started();
    });
    return startFirstProgram(context, first);
}

[[nodiscard]] Action startNextRun(InterpreterContext& context, bool mayRestart) {
    if (!mayRestart || !programExists(kRestartProgram)) return Action::NextLine;
    context.flow->restarted = true;
    return startProgram(context, kRestartProgram, {});
}

/// The thread's recovery point.
template <typename Work>
[[nodiscard]] Action recovering(InterpreterContext& context, Work work) {
    try {
        return work();
    } catch (const Abort& abort) {
        context.runState().status = abort.status;
        return Action::Failed;
    }
}

/// The break key at the prompt leaves the system.
[[nodiscard]] bool leavesSystem(InterpreterContext& context, const FlowState& flow, Action end) {
    const bool brokenAtPrompt = context.runState().status == RunStatus::Aborted && !flow.cursor.text &&
                                !context.runState().policy.keys.breakStaysInSystem;
    return end == Action::LeaveSystem || brokenAtPrompt || shutdownRequested();
}

/// An error that no handler took ended the run, as against the break key or a closed window. The input may have
/// ended while the error waited for a key.
bool endedByError(InterpreterContext& context, Action end) {
    const RunState& state = context.runState();
    const bool error = state.status == RunStatus::Error || state.status == RunStatus::SystemError ||
                       (state.status == RunStatus::InputEnded && state.errorPending);
    return takeUnhandledError() && end == Action::Failed && error;
}

}  // namespace

int runInterpreter(const FirstProgram& first) {
    InterpreterContext context;
    FlowState flow(context);
    flow.promptWithoutTerminal = first.keepPrompt;
    // Without a display nobody reads the message before the input that follows would run on.
    flow.endsOnError = !first.arguments.empty() && !hasDesktopWindow() && !first.keepPrompt;
    context.variables.setCurrentDirVariables(context.settings().files);
    if (first.startPrinter) {
        std::ignore = recovering(context, [&] {
            first.startPrinter(context);
            return Action::Continue;
        });
        context.runState().status = RunStatus::Running;
        context.runState().errorPending = false;
    }

    takeUnhandledError();
    Action end = recovering(context, [&] {
        const Action start = startAndTell(context, first);
        if (start == Action::Failed && flow.endsOnError && !flow.cursor.text) return start;
        return runProgramLoop(context, start);
    });
    for (bool failed = false, firstRun = true;; firstRun = false) {
        const bool failedNow = endedByError(context, end);
        failed = failed || failedNow;
        // A given program that could not be read ends the run as its error would.
        const bool ranFirst = flow.cursor.text != nullptr || (firstRun && !first.arguments.empty());
        const bool leaves = (failedNow && flow.endsOnError && ranFirst) || leavesSystem(context, flow, end);
        // A restart program that fails is not started again.
        const bool mayRestart = context.settings().run.restartWithRm && !(flow.restarted && end == Action::Failed);
        leaveToRunState(recovering(context, [&] {
            endProgramRun(context, leaves ? Afterwards::Leave : Afterwards::Prompt);
            return Action::Continue;
        }));
        // The end of a run can fail too, when it finds that a worker failed and the program never asked; that counts
        // also when the prompt follows.
        failed = takeUnhandledError() || failed;
        if (leaves || shutdownRequested()) return failed ? 1 : 0;
        end = recovering(context, [&] { return runProgramLoop(context, startNextRun(context, mayRestart)); });
    }
}

}  // namespace tuvak::inline interp
