#include "interp/program/run_loop.h"

#include <algorithm>
#include <bit>
#include <span>

#include "interp/assignments.h"
#include "interp/flow.h"
#include "interp/program/blocks.h"
#include "interp/program/calls.h"
#include "interp/program/loop_body.h"
#include "interp/program/program_reader.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/passwords.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/text_window.h"
#include "screen/translation.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kEndDo = keywordNamed(".end_do");
constexpr Keyword kIf = keywordNamed(".if");
constexpr Keyword kGoto = keywordNamed(".goto");
constexpr Keyword kContinue = keywordNamed(".continue");

using Special = CompiledLoop::Origin::Special;
using StatementRoutine = Action (*)(InterpreterContext&);

/// Whether the statement is registered as this routine, whose work the run loop may then do in a shorter way.
[[nodiscard]] bool isHandledBy(const StatementRegistry& statements, Keyword keyword, StatementRoutine routine) {
    const StatementHandler* handler = statements.find(keyword);
    const StatementRoutine* target = handler ? handler->target<StatementRoutine>() : nullptr;
    return target && *target == routine;
}

/// These substitute their arguments themselves.
[[nodiscard]] bool isFileSearch(Keyword keyword) { return isOneOf(keyword, {"find", "find-", "fnd", "fnd-"}); }

[[nodiscard]] constexpr bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

Action runUtility(InterpreterContext& context, Keyword keyword) {
    const UtilityDispatcher& dispatcher = utilityRegistry().dispatcher;
    if (!dispatcher) return fail(Error::UnknownUtility);
    return dispatcher(context, keyword.group == KeywordGroup::Utility ? programSource(context) : terminalSource());
}

[[nodiscard]] Action runQuotedText(InterpreterContext& context) {
    const std::optional<StringArgument> argument = scanStringArg(context, ' ');
    if (!argument || writeTextLine(context, argument->text) == Action::Failed) return Action::Failed;
    const int next = context.line.skipBlanks();
    return isQuote(next) || next == '@' ? Action::RunRest : Action::Continue;
}

/// A statement that is neither keyword nor assignment. The chart programs "graf?" are the chart utility nowadays.
[[nodiscard]] Action runCommand(InterpreterContext& context) {
    constexpr std::size_t kChartProgramLength = 5;
    StatementLine& line = context.line;
    const std::string_view word = line.rest().substr(0, line.rest().find(' '));
    if (const std::string name = pathSplitName(word).name;
        name.size() == kChartProgramLength && startsWithNoCase(name, "graf")) {
        line.seek(line.position() + word.size());
        context.flow->keyword = keywordNamed("grf");
        return runUtility(context, context.flow->keyword);
    }
    return runHooks().command ? runHooks().command(context) : fail(Error::UnknownStatement);
}

[[nodiscard]] Action runUnkeyed(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::string_view text = line.rest();
    switch (text.empty() ? 0 : static_cast<unsigned char>(text[0])) {
        case 0: return Action::NextLine;
        case '"':
        case kAlternateQuote: return runQuotedText(context);
        case '!': return text.starts_with("!.") ? fail(Error::UnknownStatement) : Action::NextLine;
        case '%': line.nextChar(); return Action::Continue;
        case '.': return text.starts_with("..\\") ? runCommand(context) : fail(Error::UnknownStatement);
        case '_': return runCommand(context);
        default: break;
    }
    const bool drive = text.size() == 2 && text[1] == ':';
    const AssignmentResult result = drive ? AssignmentResult::NoAssignment : execAssignment(context);
    return result == AssignmentResult::NoAssignment ? runCommand(context)
                                                    : continueIf(result == AssignmentResult::Done);
}

/// Whether the steps may begin at the line `next`, or at the head behind the last line; else that line is taken at
/// once, without a call.
[[nodiscard]] bool stepsBeginAt(std::span<const StepLine> lines, std::size_t next) {
    return next == lines.size() || lines[next].runnable();
}

/// One run loop. A function in an expression and an action each get a further one, which ends with their frame.
class RunLoop {
public:
    RunLoop(InterpreterContext& context, std::size_t floor)
        : context_(context), flow_(*context.flow), line_(context.line), floor_(floor) {}

    /// Continue when the frame of a nested run has come to its end; else what this loop cannot do itself.
    Action run(Action action) {
        for (;;) {
            try {
                return proceed(action);
            } catch (const Abort& abort) {
                context_.runState().status = abort.status;
                if (timeLimitRanOut()) flow_.errorHandler.clear();
                if (shutdownRequested() || !handlesErrors()) throw;
                action = Action::Failed;
            }
        }
    }

private:
    Action proceed(Action action) {
        for (;;) {
            if (context_.aborted() || flow_.handedUp) [[unlikely]]
                action = interruption(action);
            if (flow_.frames.size() < floor_) return Action::Continue;
            switch (action) {
                case Action::Continue:
                    if (!line_.atEnd()) {
                        action = continueLine();
                        break;
                    }
                    [[fallthrough]];
                case Action::NextLine:
                    if (actionIsOnTop() && !lineRepeats(flow_)) return Action::Continue;
                    action = runNextLine();
                    break;
                case Action::RunRest: action = runStatement(); break;
                case Action::Failed:
                    closeKeyInputFile();
                    if (!handlesErrors()) return Action::Failed;
                    action = runErrorHandler();
                    break;
                case Action::EndProgram:
                    if (runningProgramFrame(flow_).value_or(0) < floor_) return action;
                    action = returnFromProgram(context_);
                    break;
                case Action::EndRun:
                case Action::LeaveSystem: return action;
            }
        }
    }

    Action interruption(Action action) {
        if (!flow_.handedUp) return action == Action::LeaveSystem ? action : Action::Failed;
        context_.runState().status = RunStatus::Running;
        return *std::exchange(flow_.handedUp, std::nullopt);
    }

    bool actionIsOnTop() const {
        return floor_ > 0 && flow_.frames.size() == floor_ && flow_.frames.back().kind == CallFrame::Kind::Action;
    }

    /// An error in the text of an action is that of the statement which the action has interrupted.
    bool handlesErrors() const {
        const RunStatus status = context_.runState().status;
        if (flow_.errorHandler.empty() || status == RunStatus::Break || status == RunStatus::InputEnded) return false;
        return flow_.errorHandler == kMarkErrorOnly || (flow_.cursor.text && !actionIsOnTop());
    }

    Action runErrorHandler() {
        const std::string handler = std::exchange(flow_.errorHandler, {});
        context_.runState().status = RunStatus::Running;
        context_.runState().errorPending = false;
        if (handler != kMarkErrorOnly) return jumpToLabel(context_, handler);
        leaveToRunState(context_.variables.assignVariable("error", true));
        return Action::NextLine;
    }

    Action runNextLine() {
        if (flow_.statementsAreTimed) [[unlikely]]
            setWaitDeadline();
        if (attentionNeeded()) [[unlikely]] {
            serveAttention();
            if (closeRequested() && context_.threadNumber == kMainThreadNumber) return answerCloseRequest();
        }
        if (lineRepeats(flow_)) return repeatLine();
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        if (roundLeft_) [[unlikely]] {
            if (const std::optional<Action> resumed = resumeRound()) return *resumed;
        }

        ProgramLine* line = plainLineAhead();
        // Lines that run from their kept forms follow each other without the checks between lines: they cannot change
        // what those look at, and the ones that repeat lines look at the attention flag themselves.
        for (; line && !tracing(context_) && !context_.variables.watcher; line = plainLineAhead()) {
            const std::optional<Action> ran = runWithoutLoading(*line);
            if (!ran) break;
            if (context_.aborted()) [[unlikely]]
                return Action::Failed;
            if (*ran != Action::NextLine) return *ran;
        }
        if (!line && !(line = readProgramLine(context_))) return Action::EndProgram;
        if (line->kind == ProgramLine::Kind::Ignored) return Action::NextLine;
        if (endsLoopAtOnce(*line)) {
            // Behind an included text, such as a branch in braces over lines, the rounds go on from the compiled body.
            if (!context_.variables.watcher && &(*flow_.cursor.text)[flow_.cursor.lastRead()] == line) {
                if (const std::optional<Action> ran = runStatementWithoutLoading(*line)) return *ran;
            }
            return repeatLoopFrom(*line);
        }
        loadLine(context_, *line);
        if (tracing(context_)) [[unlikely]]
            traceLine(context_, line->text);
        if (line->kind == ProgramLine::Kind::SubroutineHead) return fail(Error::RanIntoSubroutine);
        if (atKnownAssignment()) return runAssignmentAgain();
        return line->keywordKnown ? dispatch(line->keyword, line->arguments) : runStatement();
    }

    /// The end of a round of a `.rep`: the next rounds run from the steps of the rest of its line where it has them,
    /// its condition tested as the line would test it first. The ordinary run takes the line up from a statement
    /// that the steps cannot run, and tests the condition itself where the steps cannot tell it.
    Action repeatLine() {
        if (tracing(context_) || context_.variables.watcher || flow_.statementsAreTimed) return repeatLoop(context_);
        CompiledLoop* body = compiledRepeat(context_, plain());
        if (!body || !body->holds(context_)) return repeatLoop(context_);
        Loop& loop = flow_.loops.back();
        PreparedForm* condition =
            findSelfContainedForm(loop.forms, loop.conditionStart, Grammar::Condition, context_.variables);
        flow_.blockDepth = loop.blockDepth;
        flow_.loadedLine = nullptr;
        bool truth = false;
        {
            const UnloadedStatement unloaded{loop.head, condition->end};
            const ScopedValue scoped(flow_.unloaded, &unloaded);
            truth = holds(*condition);
        }
        if (!truth || context_.aborted()) {
            flow_.loops.pop_back();
            return Action::NextLine;
        }
        const std::span<const StepLine> lines = body->lines;
        for (unsigned round = 0;;) {
            // The head has held: where the checks fail, the line tests it again, which changes nothing.
            if (round > 0 && (attentionNeeded() || (round % kRoundsBetweenChecks == 0 && !body->holds(context_)))) {
                return Action::NextLine;
            }
            const StepRounds ran = runStepRounds(lines, 0, body->condition, body->numbers, round);
            if (ran.line < lines.size()) return runRestOfLine(*body, body->origins[ran.line]);
            if (ran.head == StepTruth::True) continue;
            if (ran.head == StepTruth::False) flow_.loops.pop_back();
            return Action::NextLine;
        }
    }

    /// The end of a loop goes back to its head, which it loads in its own place, so its own line need not be loaded
    /// first. What follows it on its line never runs. Where it is traced, or no loop is open, it runs as any other.
    bool endsLoopAtOnce(const ProgramLine& line) const {
        return endDoRepeats_ && line.keywordKnown && line.keyword == kEndDo &&
               line.kind == ProgramLine::Kind::Statement && !flow_.loops.empty() && !tracing(context_);
    }

    /// Leaves the run as the handler would, had the line been loaded.
    Action repeatLoopFrom(const ProgramLine& line) {
        flow_.keyword = line.keyword;
        argumentStart_ = std::min<std::size_t>(line.arguments, line.text.size());
        return repeatLoop(context_);
    }

    /// Runs a line from its kept forms where they say all that it does: nothing if they do not (nullopt), else what
    /// the run loop does next. Only while neither the trace nor the debugger's watch is on. `switches`: the syntax
    /// switches in force, where the caller knows them.
    std::optional<Action> runWithoutLoading(ProgramLine& line, std::optional<unsigned> switches = std::nullopt) {
        if (PreparedForm* form = line.forms.loneAssignment()) {
            if (!form->isValid(context_.variables, switches ? *switches : syntaxSwitches())) return std::nullopt;
            const UnloadedStatement unloaded{line.text, line.text.size()};
            const ScopedValue scoped(flow_.unloaded, &unloaded);
            run(*form);
            return Action::NextLine;
        }
        return runStatementWithoutLoading(line);
    }

    /// runWithoutLoading() for a line that is not a lone assignment; apart, so that the assignment, which most lines
    /// are, takes no frame for what this needs.
    [[gnu::noinline]] std::optional<Action> runStatementWithoutLoading(ProgramLine& line) {
        // These two may keep the loop of plain lines going, so they let the checks between lines be made.
        if (!line.keywordKnown || line.kind != ProgramLine::Kind::Statement || attentionNeeded() ||
            flow_.statementsAreTimed) {
            return std::nullopt;
        }
        if (line.keyword == kEndDo && endDoRepeats_) return repeatLoopWithoutLoading(line);
        if (line.keyword == kIf && ifBranches_) return branchWithoutLoading(line);
        return std::nullopt;
    }

    /// ".if(condition) statement" without ".else", as the run before has found. Where the statement is a kept
    /// assignment it runs from its form as well; any other is run from the line, loaded behind the condition.
    std::optional<Action> branchWithoutLoading(ProgramLine& line) {
        Variables& variables = context_.variables;
        PreparedForm* condition = keptOneLineCondition(line, variables);
        if (!condition) return std::nullopt;
        const std::size_t branchStart = line.branchWords->position;

        flow_.keyword = line.keyword;
        argumentStart_ = line.arguments;
        UnloadedStatement unloaded{line.text, condition->end};
        const ScopedValue scoped(flow_.unloaded, &unloaded);
        if (!holds(*condition) || context_.aborted()) return Action::NextLine;
        PreparedForm* branch = findSelfContainedForm(&line.forms, branchStart, Grammar::Assignment, variables);
        if (!branch || !onlyBlanksFrom(line.text, branch->end)) {
            loadLine(context_, line);
            line_.seek(branchStart);
            return Action::RunRest;
        }
        flow_.keyword = {};
        argumentStart_ = std::string_view::npos;
        unloaded.scanned = branch->end;
        run(*branch);
        return Action::NextLine;
    }

    /// ".end_do" of a loop whose head holds nothing but its kept condition: the head is tested without being loaded.
    /// Further rounds run from the compiled body where there is one.
    std::optional<Action> repeatLoopWithoutLoading(ProgramLine& endLine) {
        if (flow_.loops.empty()) return std::nullopt;
        const Loop& loop = flow_.loops.back();
        if (loop.repeatsLine || loop.body.text != flow_.cursor.text) return std::nullopt;
        PreparedForm* condition =
            findSelfContainedForm(loop.forms, loop.conditionStart, Grammar::Condition, context_.variables);
        if (!condition || !onlyBlanksFrom(loop.head, condition->end)) return std::nullopt;

        flow_.keyword = kEndDo;
        flow_.blockDepth = loop.blockDepth;
        flow_.loadedLine = nullptr;
        argumentStart_ = std::string_view::npos;
        const std::size_t behindEnd = std::exchange(flow_.cursor.next, loop.body.next);
        bool truth = false;
        {
            const UnloadedStatement unloaded{loop.head, condition->end};
            const ScopedValue scoped(flow_.unloaded, &unloaded);
            truth = holds(*condition);
        }
        if (truth && !context_.aborted()) return runCompiledRounds(endLine, behindEnd);
        flow_.loops.pop_back();
        if (!context_.aborted()) flow_.cursor.next = behindEnd;
        return Action::NextLine;
    }

    /// Rounds of the innermost loop from its compiled body, from the first line of the body on, until the loop ends
    /// or a line must run as it stands. The cursor is then left where the ordinary run goes on.
    Action runCompiledRounds(ProgramLine& endLine, std::size_t behindEnd) {
        CompiledLoop* body = compiledLoop(context_, endLine, behindEnd - 1, plain());
        if (!body) return Action::NextLine;
        if (!body->holds(context_)) {
            flow_.cursor.next = body->first;
            return Action::NextLine;
        }
        return runCompiledRounds(*body, behindEnd, 0);
    }

    /// Where a round has left its steps for a line that runs in the ordinary way, it goes on from them behind that
    /// line, if the line has not left the loop, jumped elsewhere, or changed what the steps assume. Nothing if not.
    std::optional<Action> resumeRound() {
        const RoundLeft left = *std::exchange(roundLeft_, std::nullopt);
        ProgramCursor& cursor = flow_.cursor;
        if (cursor.next == left.line) {
            // The line itself is still to run.
            roundLeft_ = left;
            roundLeft_->line = std::string_view::npos;
            return std::nullopt;
        }
        if (flow_.loops.size() != left.loops || tracing(context_) || context_.variables.watcher) return std::nullopt;
        CompiledLoop* body = keptCompiledLoop(context_, left.end);
        if (!body) return std::nullopt;
        const std::optional<std::size_t> step = body->stepAt(cursor.next, left.step);
        if (!step) return std::nullopt;
        if (*step == body->lines.size()) leaveAsEndOfLoop();
        return runCompiledRounds(*body, left.end + 1, *step);
    }

    /// The end of the loop, as repeatLoopWithoutLoading() would leave the run.
    void leaveAsEndOfLoop() {
        flow_.keyword = kEndDo;
        flow_.blockDepth = flow_.loops.back().blockDepth;
        flow_.loadedLine = nullptr;
        argumentStart_ = std::string_view::npos;
    }

    /// From the step `first` of the body on, whose checks have been made.
    Action runCompiledRounds(CompiledLoop& compiled, std::size_t behindEnd, std::size_t first) {
        ProgramCursor& cursor = flow_.cursor;
        // A statement run within the round can put another body in the place of this one: the round goes on in that.
        CompiledLoop* body = &compiled;
        std::span<const StepLine> lines = body->lines;
        // Within the rounds only the attention flag and a line run from its forms, which looks for itself, can change
        // what the steps assume. The rest is looked at again now and then, for what other threads may change. The
        // steps count the rounds that they end and go on into the next one where these checks are not due.
        for (unsigned round = 0;;) {
            if (first == 0 && round > 0 &&
                (attentionNeeded() || (round % kRoundsBetweenChecks == 0 && !body->holds(context_)))) {
                cursor.next = body->first;
                flow_.blockDepth = flow_.loops.back().blockDepth;
                return Action::NextLine;
            }
            std::size_t next = first;
            if (stepsBeginAt(lines, next)) {
                const StepRounds ran = runStepRounds(lines, next, body->condition, body->numbers, round);
                if (ran.line == lines.size()) {
                    if (leaveRounds(ran.head, *body, behindEnd)) return Action::NextLine;
                    first = 0;
                    continue;
                }
                next = ran.line;
            }
            // A line that the steps cannot run.
            first = next + lines[next].advance;
            const CompiledLoop::Origin& origin = body->origins[next];
            if (origin.special == Special::Fields) {
                if (runFieldLine(lines[next].action, origin, body->numbers)) {
                    if (context_.aborted()) [[unlikely]]
                        return Action::Failed;
                    continue;
                }
            } else if (origin.special != Special::None) [[unlikely]] {
                if (origin.special == Special::Routine) {
                    if (body->blocks) flow_.blockDepth = flow_.loops.back().blockDepth + origin.depth;
                    return leaveInlinedRoutine(*body, origin, next);
                }
                if (ProgramLine& source = (*cursor.text)[origin.index]; source.keptCall && !origin.joined) {
                    if (const std::optional<Action> called = runKeptCall(*body, origin, source, next)) {
                        if (*called == Action::Continue) continue;
                        return *called;
                    }
                }
            }
            std::optional<Action> left = runOrdinarily(*body, origin);
            if (!left) continue;
            const std::size_t index = origin.index;
            const bool toRun = *left == Action::NextLine && cursor.next == index && !origin.branch;
            roundLeft_ = RoundLeft{.end = body->end,
                                   .line = toRun ? index : std::string_view::npos,
                                   .loops = flow_.loops.size(),
                                   .loopStamp = flow_.loops.back().stamp,
                                   .step = next};
            if (!toRun || !runsInRound((*cursor.text)[index])) return *left;
            const std::optional<std::size_t> resumed = runStatementInRound(body, *left);
            if (!resumed) return *left;
            lines = body->lines;
            first = *resumed;
        }
    }

    /// Behind a round whose head has been tested: where it does not hold, or the steps cannot tell, the rounds end
    /// (true), with the cursor where the run goes on.
    bool leaveRounds(StepTruth head, const CompiledLoop& body, std::size_t behindEnd) {
        if (head == StepTruth::True) return false;
        flow_.blockDepth = flow_.loops.back().blockDepth;
        if (head == StepTruth::Unknown) {
            flow_.cursor.next = body.end;
        } else {
            flow_.loops.pop_back();
            flow_.cursor.next = behindEnd;
        }
        return true;
    }

    /// A statement that the round leaves its steps for, which it may run itself as runNextLine() would: these few
    /// would run there from their kept forms, or without their line being loaded.
    static bool runsInRound(const ProgramLine& line) {
        return line.kind == ProgramLine::Kind::Statement && line.keywordKnown && line.keyword != kEndDo &&
               line.keyword != kIf && !line.forms.loneAssignment();
    }

    /// Runs the line that roundLeft_ tells of as runNextLine() would, and answers the step from which the round goes
    /// on, as resumeRound() would find it, with roundLeft_ cleared and `body` the one to go on in. Nothing where the
    /// run loop must take over: `action` is then what it goes on with, and roundLeft_ is left for resumeRound().
    std::optional<std::size_t> runStatementInRound(CompiledLoop*& body, Action& action) {
        if (attentionNeeded()) return std::nullopt;
        RoundLeft& left = *roundLeft_;
        const std::uint64_t serial = body->serial;
        ProgramCursor& cursor = flow_.cursor;
        ProgramText* const text = cursor.text.get();
        const std::size_t index = std::exchange(left.line, std::string_view::npos);
        ProgramLine& line = (*text)[index];
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        ++cursor.next;
        loadLine(context_, line);
        action = atKnownAssignment() ? runAssignmentAgain() : dispatch(line.keyword, line.arguments);

        // What proceed(), runNextLine() and resumeRound() look at, but for the trace and the watch, at which
        // keptCompiledLoop() looks as well.
        if (context_.aborted() || flow_.handedUp || flow_.frames.size() < floor_) return std::nullopt;
        if (action == Action::Continue && line_.atEnd()) action = Action::NextLine;
        if (action != Action::NextLine || actionIsOnTop() || flow_.statementsAreTimed || attentionNeeded() ||
            lineRepeats(flow_) || flow_.loops.size() != left.loops) {
            return std::nullopt;
        }
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        // What keptCompiledLoop() would find, where the loop is still the one that the round is in: its body is then
        // what was compiled from it, unless it has been compiled again, and the cursor stays in its text.
        const Loop& loop = flow_.loops.back();
        if (loop.stamp != left.loopStamp || cursor.text.get() != text) return std::nullopt;
        CompiledLoop* kept = (*text)[left.end].compiledLoop.get();
        if (!kept || kept->serial != serial || !kept->holdsBehindStatement(context_.variables, context_.settings()) ||
            (!kept->routines.empty() && !kept->routinesHold(context_))) {
            return std::nullopt;
        }
        // Most often the statement has gone on to the next line, whose step stepAt() looks at first.
        const std::optional<std::size_t> step = kept->stepAt(cursor.next, left.step);
        if (!step) return std::nullopt;
        roundLeft_.reset();
        if (*step == kept->lines.size()) leaveAsEndOfLoop();
        body = kept;
        return step;
    }

    /// A `.call` line of the body, run from what it has kept (calls.h) as runStatementInRound() would run it. Continue
    /// where the round goes on from its steps behind it; nothing where the line must run in the ordinary way.
    std::optional<Action> runKeptCall(const CompiledLoop& body, const CompiledLoop::Origin& origin, ProgramLine& line,
                                      std::size_t step) {
        if (attentionNeeded() || flow_.errorHandler == kMarkErrorOnly) return std::nullopt;
        flow_.cursor.next = origin.index + 1;
        if (body.blocks) flow_.blockDepth = flow_.loops.back().blockDepth + origin.depth;
        const RoundLeft left{.end = body.end,
                             .line = std::string_view::npos,
                             .loops = flow_.loops.size(),
                             .loopStamp = flow_.loops.back().stamp,
                             .step = step};
        const std::optional<Action> called = callFromSteps(context_, line);
        if (!called) return std::nullopt;
        argumentStart_ = line.arguments;
        if (context_.aborted()) return Action::Failed;
        // The steps of the call leave the variables in their shape and the settings as they were.
        if (*called == Action::Continue) return Action::Continue;
        roundLeft_ = left;
        return *called;
    }

    /// A step of a routine or a procedure inlined in the body that cannot run: the `.gosub` or the `.call` makes its
    /// frame, and the ordinary run takes the lines up at that step's line; the rest of the round runs line by line. The
    /// body is compiled again where the branch has not run before, and now and then, for lines compiled anew.
    Action leaveInlinedRoutine(CompiledLoop& body, const CompiledLoop::Origin& origin, std::size_t step) {
        const InlinedRoutine& inlined = body.routineAt(step);
        flow_.cursor.next = origin.index + 1;
        // Counted with the compiled lines, which outlive the bodies that they are inlined in.
        if (origin.refreshes || std::has_single_bit(++inlined.routine->inlinedLeftEarly)) body.stale = true;
        ProgramLine& line = (*flow_.cursor.text)[origin.index];
        argumentStart_ = line.arguments;
        if (inlined.procedure) return takeUpInlinedCall(context_, line, inlined, step - inlined.first);
        takeUpInlinedRoutine(context_, line, inlined, step - inlined.first);
        return Action::NextLine;
    }

    /// Runs a line of a compiled body from its kept forms, or leaves it to the ordinary run with the cursor on it;
    /// nothing if the rounds may go on.
    std::optional<Action> runOrdinarily(CompiledLoop& body, const CompiledLoop::Origin& line) {
        ProgramCursor& cursor = flow_.cursor;
        cursor.next = line.index + 1;
        // The blocks that the steps have passed into, as the ordinary run would have entered them.
        if (body.blocks) flow_.blockDepth = flow_.loops.back().blockDepth + line.depth;
        if (line.resumeAt != std::string_view::npos) return runRestOfLine(body, line);
        // The rounds run only while the switches are those that the body was compiled for.
        const std::optional<Action> ran =
            line.ordinary ? std::nullopt : runWithoutLoading(sourceOf(line), body.switches);
        if (!ran) {
            if (line.refreshes) body.stale = true;
            std::size_t index = 0;
            return takeUpLine(flow_, line, index) ? Action::NextLine : Action::Failed;
        }
        if (context_.aborted()) return Action::Failed;
        if (line.refreshes) body.stale = true;
        if (*ran != Action::NextLine || attentionNeeded() || !body.holdsBehindKeptLine(context_.variables)) return *ran;
        return std::nullopt;
    }

    /// The line that a line of a compiled body was compiled from.
    ProgramLine& sourceOf(const CompiledLoop::Origin& line) {
        if (line.branch) return (*line.branch)[line.branchLine];
        ProgramLine& source = (*flow_.cursor.text)[line.index];
        return line.joined ? *source.joined : source;
    }

    /// The statements of a line joined by ";" from one whose steps cannot run, which the ordinary run takes up.
    Action runRestOfLine(CompiledLoop& body, const CompiledLoop::Origin& line) {
        if (line.refreshes) body.stale = true;
        ProgramLine& source = sourceOf(line);
        flow_.keyword = {};
        argumentStart_ = std::string_view::npos;
        loadLine(context_, source);
        if (line.resumeBranch) line_.load(line.resumeBranch->text, &line.resumeBranch->forms);
        line_.seek(line.resumeAt);
        return Action::RunRest;
    }

    /// Reads the fields of an assignment, computes its value from the steps and stores it, as the line would, if
    /// every record is still the one that the steps were compiled for; else (false) the line must run from its form.
    /// An error of a field is that of the line. Nothing that the steps assume can change by it.
    bool runFieldLine(const ActionSteps& action, const CompiledLoop::Origin& line, const StepSettings& numbers) {
        const FieldTarget* field = action.field();
        RecordAccess* target = field ? field->record() : nullptr;
        if (field && !target) return false;
        const auto current = [](const FieldLoad& load) { return load.source.record() != nullptr; };
        if (!std::ranges::all_of(action.loads, current)) return false;
        ProgramCursor& cursor = flow_.cursor;
        cursor.next = line.index + 1;
        const std::string& text = sourceOf(line).text;
        const UnloadedStatement unloaded{text, text.size()};
        const ScopedValue scoped(flow_.unloaded, &unloaded);
        for (const FieldLoad& load : action.loads) {
            *load.value = load.source.record()->readNumber(load.source.field);
            if (context_.aborted()) return true;
        }
        if (!target) return runActionSteps(action, numbers);
        const std::optional<NumericValue> value = computeSteps(action.value, numbers);
        if (!value) return false;
        leaveToRunState(target->writeNumber(field->field, *value));
        return true;
    }

    bool holds(PreparedForm& form) {
        const ScopedValue running(form.running, true);
        return static_cast<const TestNode&>(*form.root).holds(context_);
    }

    void run(PreparedForm& form) {
        const ScopedValue running(form.running, true);
        static_cast<const ActionNode&>(*form.root).run(context_);
    }

    bool atKnownAssignment() const {
        return line_.preparedForms() && line_.preparedForms()->haveAssignmentAt(line_.position());
    }

    /// The short way for a statement that has been an assignment before.
    Action runAssignmentAgain() {
        flow_.keyword = {};
        argumentStart_ = std::string_view::npos;
        const AssignmentResult result = execAssignment(context_);
        return result == AssignmentResult::NoAssignment ? runUnkeyed(context_)
                                                        : continueIf(result == AssignmentResult::Done);
    }

    /// Takes the next line if the reader has nothing to do for it, as is nearly always so.
    ProgramLine* plainLineAhead() {
        ProgramCursor& cursor = flow_.cursor;
        if (!cursor.text || cursor.next == cursor.text->size()) return nullptr;
        ProgramLine& line = (*cursor.text)[cursor.next];
        if (line.kind == ProgramLine::Kind::Preprocessed) return nullptr;
        ++cursor.next;
        return &line;
    }

    /// Decides what the rest of the line is, behind a statement that is done.
    Action continueLine() {
        const int taken = line_.previous();
        if (taken == ';') return Action::RunRest;
        if ((taken == ',' || taken == '|') && line_.position() > argumentStart_) return runKeyed();

        // What follows is looked at as it stands: text that is not going to run must not be substituted.
        const std::size_t blanks = line_.rest().find_first_not_of(" \t");
        const char separator = blanks == std::string_view::npos ? '\0' : line_.rest()[blanks];
        if (separator != ';' && separator != ',' && separator != '|') return Action::NextLine;
        const std::size_t at = line_.position() + blanks;
        if (separator == ';' && at > 0 && isBlankOrTab(line_.text()[at - 1])) {
            // A ";" behind a blank was the statement's to take, and it has left it: the rest of the line is no
            // statement, whatever it holds.
            return Action::NextLine;
        }
        line_.seek(at + 1);
        if (separator == ';' || !flow_.keyword) return Action::RunRest;
        return line_.atEnd() ? Action::NextLine : runKeyed();
    }

    Action runStatement() {
        if (attentionNeeded()) [[unlikely]]
            serveAttention();
        line_.skipBlanks();
        if (atKnownAssignment()) return runAssignmentAgain();
        if (line_.rest().find('\'') != std::string_view::npos) line_.prescanTo("; ,=(\"");
        if (context_.aborted()) return Action::Failed;
        const KeywordMatch match = matchKeyword(line_.rest());
        return dispatch(match.keyword, line_.position() + match.end);
    }

    /// The scan stands at the start of the statement.
    Action dispatch(Keyword keyword, std::size_t arguments) {
        if (!isStatementGroup(keyword.group)) {
            flow_.keyword = {};
            argumentStart_ = std::string_view::npos;
            return runUnkeyed(context_);
        }
        flow_.keyword = keyword;
        line_.seek(arguments);
        return runKeyed();
    }

    Action runKeyed() {
        const Keyword keyword = flow_.keyword;
        argumentStart_ = line_.position();
        if (tracing(context_) && runHooks().beforeTracedStatement) [[unlikely]]
            runHooks().beforeTracedStatement(keyword);
        if (keyword.group == KeywordGroup::Shell && !isFileSearch(keyword)) {
            line_.prescanToSemicolon();
            if (context_.aborted()) return Action::Failed;
        }
        if (keyword == kGoto && gotoJumps_) return jumpAndRepeat();
        // The loop's end then runs from its kept forms, and its rounds from the compiled body.
        if (keyword == kContinue && continues_ && !tracing(context_)) return continueToLoopEnd(context_);
        if (const StatementHandler* handler = statements_.find(keyword)) return (*handler)(context_);
        const bool utility = keyword.group == KeywordGroup::Utility || keyword.group == KeywordGroup::TerminalUtility;
        return utility ? runUtility(context_, keyword) : fail(Error::UnknownStatement);
    }

    /// `.goto`. A jump back to a label of the same text, from a line of the text itself, repeats the lines between:
    /// those run as rounds of a compiled body while the jump's line would jump again.
    Action jumpAndRepeat() {
        ProgramCursor& cursor = flow_.cursor;
        const ProgramText* text = cursor.text.get();
        const std::size_t behind = cursor.next;
        const std::size_t loops = flow_.loops.size();
        const std::size_t frames = flow_.frames.size();
        const Action action = jumpStatement(context_);
        if (action != Action::NextLine || !text || cursor.text.get() != text || cursor.next >= behind ||
            flow_.loadedLine != &(*cursor.text)[behind - 1] || flow_.loops.size() != loops ||
            flow_.frames.size() != frames || cursor.outer || tracing(context_) || context_.variables.watcher) {
            return action;
        }
        CompiledLoop* body = compiledJump(context_, *cursor.text, behind - 1, cursor.next, plain());
        if (!body || !body->holds(context_)) return action;
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        return runJumpRounds(*body);
    }

    /// Rounds of a body compiled from the lines between a label and a jump back to it, from its first line, until the
    /// jump's condition fails or a line must run as it stands; the cursor is then left where the ordinary run goes
    /// on, and the rest of the round runs line by line.
    Action runJumpRounds(CompiledLoop& body) {
        ProgramCursor& cursor = flow_.cursor;
        const std::span<const StepLine> lines = body.lines;
        const int depth = flow_.blockDepth;
        std::size_t first = 0;
        for (unsigned round = 0;;) {
            if (first == 0 && round > 0 &&
                (attentionNeeded() || (round % kRoundsBetweenChecks == 0 && !body.holds(context_)))) {
                cursor.next = body.first;
                return Action::NextLine;
            }
            std::size_t next = first;
            if (stepsBeginAt(lines, next)) {
                const StepRounds ran = runStepRounds(lines, next, body.condition, body.numbers, round);
                if (ran.line == lines.size()) {
                    if (ran.head == StepTruth::True) {
                        first = 0;
                        continue;
                    }
                    // The jump's line runs as it stands where the steps cannot tell its condition.
                    cursor.next = body.end + (ran.head == StepTruth::False ? 1 : 0);
                    return Action::NextLine;
                }
                next = ran.line;
            }
            first = next + lines[next].advance;
            const CompiledLoop::Origin& origin = body.origins[next];
            if (origin.special == Special::Fields && runFieldLine(lines[next].action, origin, body.numbers)) {
                if (aborted()) [[unlikely]]
                    return Action::Failed;
                continue;
            }
            if (origin.special == Special::Routine) [[unlikely]] {
                if (body.blocks) flow_.blockDepth = depth + origin.depth;
                return leaveInlinedRoutine(body, origin, next);
            }
            if (body.blocks) flow_.blockDepth = depth + origin.depth;
            if (origin.refreshes) body.stale = true;
            cursor.next = origin.index + 1;
            if (origin.resumeAt != std::string_view::npos) return runRestOfLine(body, origin);
            const std::optional<Action> ran =
                origin.ordinary ? std::nullopt : runWithoutLoading(sourceOf(origin), body.switches);
            if (!ran) {
                if (!origin.branch && !origin.joined && runsInRound((*cursor.text)[origin.index])) {
                    Action action = Action::NextLine;
                    const std::optional<std::size_t> resumed = runStatementInJumpRound(body, origin, next, action);
                    if (!resumed) return action;
                    first = *resumed;
                    continue;
                }
                std::size_t index = 0;
                return takeUpLine(flow_, origin, index) ? Action::NextLine : Action::Failed;
            }
            if (aborted()) return Action::Failed;
            if (*ran != Action::NextLine || attentionNeeded() || !body.holdsBehindKeptLine(context_.variables))
                return *ran;
        }
    }

    /// Runs the line of a jump's body that the steps of the round `step` left for, as runNextLine() would, and answers
    /// the step from which the round goes on behind it. Nothing where the ordinary run must take over, with `action`
    /// what it goes on with: the line has jumped, left a loop or a call, failed, or changed what the steps assume. The
    /// body is looked up again by its serial, since the statement may have compiled another in its place.
    std::optional<std::size_t> runStatementInJumpRound(const CompiledLoop& body, const CompiledLoop::Origin& origin,
                                                       std::size_t step, Action& action) {
        if (attentionNeeded()) {
            flow_.cursor.next = origin.index;
            return std::nullopt;
        }
        ProgramCursor& cursor = flow_.cursor;
        ProgramText* const text = cursor.text.get();
        const std::uint64_t serial = body.serial;
        const std::size_t end = body.end;
        const std::size_t loops = flow_.loops.size();
        const std::size_t frames = flow_.frames.size();
        ProgramLine& line = (*text)[origin.index];
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        cursor.next = origin.index + 1;
        loadLine(context_, line);
        action = dispatch(line.keyword, line.arguments);

        if (context_.aborted() || flow_.handedUp || flow_.frames.size() != frames) return std::nullopt;
        if (action == Action::Continue && line_.atEnd()) action = Action::NextLine;
        if (action != Action::NextLine || actionIsOnTop() || flow_.statementsAreTimed || attentionNeeded() ||
            lineRepeats(flow_) || flow_.loops.size() != loops || cursor.text.get() != text) {
            return std::nullopt;
        }
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();
        const CompiledLoop* kept = (*text)[end].compiledLoop.get();
        if (!kept || kept->serial != serial || !kept->holdsBehindStatement(context_.variables, context_.settings()))
            return std::nullopt;
        return kept->stepAt(cursor.next, step);
    }

    /// The program's close handler keeps the system running by leaving a number other than 0 in $exstat.
    Action answerCloseRequest() {
        setCloseRequested(false);
        if (flow_.closeHandler.empty()) return Action::LeaveSystem;
        if (!runWithSavedContext(context_, ".call " + flow_.closeHandler + "()")) return Action::Failed;
        const bool goesOn = !context_.variables.system(SystemVariable::Exstat).number.isZero();
        return goesOn ? Action::NextLine : Action::LeaveSystem;
    }

    InterpreterContext& context_;
    FlowState& flow_;
    StatementLine& line_;
    const StatementRegistry& statements_ = statementRegistry();
    /// Whether `.end_do` is the plain repetition of its loop.
    const bool endDoRepeats_ = isHandledBy(statements_, kEndDo, &repeatLoop);
    /// Whether `.if` is the plain choice of a branch.
    const bool ifBranches_ = isHandledBy(statements_, kIf, &branchIf);
    /// Whether `.continue` is the plain one.
    const bool continues_ = isHandledBy(statements_, kContinue, &continueLoop);
    /// The statements whose work compiled steps may do, looked up when a body is first compiled.
    const PlainStatements& plain() {
        if (!plain_) {
            plain_ =
                PlainStatements{.ifBranches = ifBranches_,
                                .ifNots = isHandledBy(statements_, keywordNamed(".ifnot"), &branchIfNot),
                                .continues = continues_,
                                .flagTests = isHandledBy(statements_, keywordNamed(".ift"), &branchIfFlag) &&
                                             isHandledBy(statements_, keywordNamed(".iff"), &branchIfNotFlag),
                                .definedTests = isHandledBy(statements_, keywordNamed(".ifdf"), &branchIfDefined) &&
                                                isHandledBy(statements_, keywordNamed(".ifndf"), &branchIfUndefined),
                                .increments = isHandledBy(statements_, keywordNamed(".inc"), &incrementStatement) &&
                                              isHandledBy(statements_, keywordNamed(".dec"), &decrementStatement),
                                .noThreadTests = isHandledBy(statements_, keywordNamed(".ifnth"), &branchIfNoThreads)};
        }
        return *plain_;
    }
    std::optional<PlainStatements> plain_;
    /// Whether `.goto` is the plain jump.
    const bool gotoJumps_ = isHandledBy(statements_, kGoto, &jumpStatement);
    const std::size_t floor_;  ///< The frames of this run's callers, and its own.
    /// Where the running handler began to read: a separator in front of that is not one that it has taken.
    std::size_t argumentStart_ = std::string_view::npos;

    /// A round of a compiled body that has left its steps for a line.
    struct RoundLeft {
        std::size_t end;          ///< The line of the loop's end.
        std::size_t line;         ///< That the round has left them for, while it has yet to run.
        std::size_t loops;        ///< How many loops were open.
        std::uint64_t loopStamp;  ///< Of the innermost.
        std::size_t step;         ///< Of the line.
    };
    std::optional<RoundLeft> roundLeft_;
};

}  // namespace

Action runProgramLoop(InterpreterContext& context, Action first) { return RunLoop(context, 0).run(first); }

bool runNested(InterpreterContext& context, Action first) {
    FlowState& flow = *context.flow;
    const std::size_t floor = flow.frames.size();
    // After an error the handler stays as the error has found it: one that has been shown is not handled as well.
    const OnExit unwind([&] {
        if (flow.frames.size() < floor) return;
        std::string handler = std::move(flow.errorHandler);
        leaveFramesAbove(context, floor - 1);
        flow.errorHandler = std::move(handler);
    });
    const Action end = RunLoop(context, floor).run(first);
    if (end == Action::Continue) return true;
    if (end != Action::Failed) flow.handedUp = end;
    if (!context.aborted()) context.runState().status = RunStatus::Error;
    return false;
}

void traceLine(InterpreterContext& context, std::string_view text) {
    if (runHooks().trace && context.flow->cursor.text) runHooks().trace(context, maskPasswords(text));
}

Action writeTextLine(InterpreterContext& context, std::string_view text) {
    std::string line = translateText(text);
    if (runHooks().collectText && runHooks().collectText(context, line)) return continueIf(!context.aborted());
    showTextWindowStack();
    expandCodeTags(line);
    writeLineToChannel(unsilenced(channel::kText), line);
    return continueIf(!context.aborted());
}

}  // namespace tuvak::inline interp
