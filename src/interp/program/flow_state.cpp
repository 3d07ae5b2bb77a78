/*
 * Ties the programs of one thread to their interpreter context and answers questions about them. A
 * FlowState puts itself into context.flow and gives the place back when it dies, so flows nest
 * like a stack. The free functions read that pointer and treat null as "no program here", while a
 * single ReportedProgram serves the error reports of all threads by looking up the calling
 * thread's context. runWithSavedContext() runs a statement in the middle of another one and undoes
 * its traces afterwards.
 */
#include "interp/program/flow_state.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "interp/flow.h"
#include "interp/program/calls.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/registries.h"
#include "runtime/error_report.h"
#include "runtime/passwords.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/utility_frame.h"

namespace tuvak::inline interp {
namespace {

RunningProgram::Place placeOf(const ProgramCursor& cursor) {
    const ProgramCursor& named = cursor.named();
    return {named.text ? named.text->name() : std::string(), named.lineNumber()};
}

/// The running program, for the statements that read its lines themselves.
class ProgramLineSource final : public LineSource {
public:
    explicit ProgramLineSource(InterpreterContext& context) : context_(context) {}

    bool readLine(std::string& line) override {
        if (isTerminal()) return terminalSource().readLine(line);
        // At the end of the text the caller's string is left as it was, and the false result alone
        // tells of it.
        const ProgramLine* next = readPhysicalLine(context_, ReadPurpose::Run);
        if (next) line = next->text;
        return next != nullptr;
    }
    int lineNumber() const override { return programLineNumber(context_); }
    std::string name() const override { return programName(context_); }
    bool isTerminal() const override { return !context_.flow->cursor.text; }

private:
    InterpreterContext& context_;
};

/// Answers the questions of error reports about the calling thread.
class ReportedProgram final : public RunningProgram {
public:
    Handler errorHandler() const override {
        const FlowState* flow = currentFlow();
        if (!flow || flow->errorHandler.empty()) return Handler::None;
        // Tested before the cursor, so marking errors works at the prompt too, whereas a label
        // counts only while a program text is being read.
        if (flow->errorHandler == kMarkErrorOnly) return Handler::MarkOnly;
        return flow->cursor.text ? Handler::Label : Handler::None;
    }

    std::vector<Place> callLevels() const override {
        std::vector<Place> places;
        const FlowState* flow = currentFlow();
        if (!flow) return places;
        // The calls come in the order of the frames and the running text last. A frame whose
        // cursor has no text was entered from the prompt and has no place to show.
        for (const CallFrame& frame : flow->frames) {
            if (frame.cursor.text) places.push_back(placeOf(frame.cursor));
        }
        if (flow->cursor.text) places.push_back(placeOf(flow->cursor));
        return places;
    }

    Statement statement() const override {
        const InterpreterContext* context = currentContext();
        if (!context) return {};
        // The order of these cases matters: a utility's answers win over a statement that was
        // never loaded, and that one over the statement line, which would still hold older text.
        // Each text passes through maskPasswords() before it is handed out.
        if (context->runState().policy.errors.showsAnswers)
            return {maskPasswords(context->arguments.text()), context->arguments.position()};
        if (const UnloadedStatement* unloaded = context->flow ? context->flow->unloaded : nullptr) {
            return {maskPasswords(unloaded->text), unloaded->scanned};
        }
        return {maskPasswords(context->line.text()), context->line.position()};
    }

    void storeError(Error error) override {
        InterpreterContext* context = currentContext();
        if (!context) return;
        // Error::None leaves the earlier error number standing, but the line number below is
        // stored in either case.
        if (error != Error::None) context->variables.setNumber(SystemVariable::Filerr, errorNumber(error));
        context->variables.setNumber(SystemVariable::Poc1, programLineNumber(*context));
    }

    void storeErrorText(std::string_view text) override {
        InterpreterContext* context = currentContext();
        if (!context || context->threadNumber != kMainThreadNumber) return;
        leaveToRunState(context->variables.assignVariable("$chb", std::string(text)));
    }

    bool interrupt() override {
        const FlowState* flow = currentFlow();
        if (!flow) return true;
        // At the prompt the next key belongs to the next line, and the report stays in sight while it is typed.
        if (!flow->cursor.text) return false;
        // Within a program this is false only where an error ends the process and the policy does
        // not keep the run going.
        return !(flow->endsOnError && !runState().policy.errors.keepsRun);
    }

    std::optional<std::string> textVariable(std::string_view name) const override {
        InterpreterContext* context = currentContext();
        const Variable* variable = context ? context->variables.findVariable(name) : nullptr;
        return variable && variable->kind == VariableKind::Text ? std::optional(variable->text) : std::nullopt;
    }

private:
    static const FlowState* currentFlow() { return currentContext() ? currentContext()->flow : nullptr; }
};

}  // namespace

FlowState::FlowState(InterpreterContext& context)
    : source(std::make_unique<ProgramLineSource>(context)),
      context_(context),
      outer_(std::exchange(context.flow, this)) {
    // Taken over once, at creation; a later change in the outer flow does not reach this one.
    if (outer_) endsOnError = outer_->endsOnError;
    static ReportedProgram reported;
    static std::once_flag installed;
    // Flows may be created on several threads, so the shared object is installed under a
    // once_flag. It holds no data of its own and can therefore serve them all.
    std::call_once(installed, [] { setRunningProgram(&reported); });
}

// Flows of one context must die in the reverse order of their creation, for the outer pointer is
// put back without looking at what stands there.
FlowState::~FlowState() {
    context_.line.load({});
    context_.flow = outer_;
}

Action fail(Error error) {
    raiseRuntimeError(error);
    return Action::Failed;
}

Keyword currentKeyword(const InterpreterContext& context) { return context.flow ? context.flow->keyword : Keyword{}; }

LineSource& programSource(InterpreterContext& context) {
    return context.flow ? *context.flow->source : terminalSource();
}

std::uint64_t newLoopStamp() {
    // Relaxed order is enough, since only the uniqueness of the number counts and no other data is
    // published with it. The first stamp is 1, so the 0 of a Loop that has not been stamped
    // matches none.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Joins the next line to the statement line, passing over lines that begin with ".;". False means
// that there is no flow or no further line, and the statement line is then unchanged.
bool appendNextProgramLine(InterpreterContext& context) {
    if (!context.flow) return false;
    const ProgramLine* line = readProgramLine(context);
    while (line && line->text.starts_with(".;")) line = readProgramLine(context);
    if (line) context.line.append(line->text);
    return line != nullptr;
}

std::string programName(const InterpreterContext& context) {
    return context.flow ? placeOf(context.flow->cursor).file : std::string();
}

int programLineNumber(const InterpreterContext& context) {
    return context.flow ? context.flow->cursor.named().lineNumber() : 0;
}

int callDepth(const InterpreterContext& context) {
    if (!context.flow) return 0;
    // Subroutines, procedures, functions and actions do not count. Frames of the kinds Program,
    // Gosub and Program with one open library give 3.
    const auto programs = std::ranges::count(context.flow->frames, CallFrame::Kind::Program, &CallFrame::kind);
    return static_cast<int>(programs + std::ssize(context.flow->libraries));
}

bool runWithSavedContext(InterpreterContext& context, std::string_view text) {
    if (context.aborted() || !hasRoomForSubroutine(context)) return false;
    // Copied first, because the view may point into text that is replaced before the statement is
    // loaded.
    const std::string statement(text);
    std::vector<std::function<void()>> resumptions;
    // Set up before the first hook is called, so that hooks already suspended are resumed even if
    // a later one throws. Being declared ahead of the scoped values, it runs after they have been
    // put back, and it resumes in reverse order.
    const OnExit resume([&] {
        for (auto resumption = resumptions.rbegin(); resumption != resumptions.rend(); ++resumption) (*resumption)();
    });
    for (const auto& suspend : runHooks().suspendForAction) resumptions.push_back(suspend(context));
    const UtilityFrame program(Utility::None, UtilityPolicy{});
    // Each setting is scoped with its own present value: the action starts with the caller's
    // settings, and whatever it changes is undone at the end.
    const ScopedValue language(context.settings().language, context.settings().language);
    const ScopedValue numbers(context.settings().numbers, context.settings().numbers);
    const ScopedValue arguments(context.arguments, ArgumentScanner());

    // The frame comes before the load, since a call frame carries the statement line that its
    // return puts back.
    enterFrame(context, CallFrame::Kind::Action);
    context.line.load(statement);
    return runNested(context, Action::RunRest);
}

}  // namespace tuvak::inline interp
