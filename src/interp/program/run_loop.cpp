#include "interp/program/run_loop.h"

#include "interp/assignments.h"
#include "interp/flow.h"
#include "interp/program/blocks.h"
#include "interp/program/calls.h"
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
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/text_window.h"
#include "screen/translation.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kEndDo = keywordNamed(".end_do");

/// These substitute their arguments themselves.
[[nodiscard]] bool isFileSearch(Keyword keyword) { return isOneOf(keyword, {"find", "find-", "fnd", "fnd-"}); }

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
                runState().status = abort.status;
                if (timeLimitRanOut()) flow_.errorHandler.clear();
                if (shutdownRequested() || !handlesErrors()) throw;
                action = Action::Failed;
            }
        }
    }

private:
    Action proceed(Action action) {
        for (;;) {
            if (aborted() || flow_.handedUp) [[unlikely]]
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
        runState().status = RunStatus::Running;
        return *std::exchange(flow_.handedUp, std::nullopt);
    }

    bool actionIsOnTop() const {
        return floor_ > 0 && flow_.frames.size() == floor_ && flow_.frames.back().kind == CallFrame::Kind::Action;
    }

    /// An error in the text of an action is that of the statement which the action has interrupted.
    bool handlesErrors() const {
        const RunStatus status = runState().status;
        if (flow_.errorHandler.empty() || status == RunStatus::Break || status == RunStatus::InputEnded) return false;
        return flow_.errorHandler == kMarkErrorOnly || (flow_.cursor.text && !actionIsOnTop());
    }

    Action runErrorHandler() {
        const std::string handler = std::exchange(flow_.errorHandler, {});
        runState().status = RunStatus::Running;
        runState().errorPending = false;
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
        if (lineRepeats(flow_)) return repeatLoop(context_);
        if (flow_.errorHandler == kMarkErrorOnly) flow_.errorHandler.clear();

        ProgramLine* line = plainLineAhead();
        // Assignments in a row are run without the checks between lines: they cannot change what those look at.
        for (; line && runWithoutLoading(*line); line = plainLineAhead()) {
            if (aborted()) [[unlikely]]
                return Action::Failed;
        }
        if (!line && !(line = readProgramLine(context_))) return Action::EndProgram;
        if (line->kind == ProgramLine::Kind::Ignored) return Action::NextLine;
        if (endsLoopAtOnce(*line)) return repeatLoopFrom(*line);
        loadLine(context_, *line);
        if (tracing()) [[unlikely]]
            traceLine(context_, line->text);
        if (line->kind == ProgramLine::Kind::SubroutineHead) return fail(Error::RanIntoSubroutine);
        if (atKnownAssignment()) return runAssignmentAgain();
        return line->keywordKnown ? dispatch(line->keyword, line->arguments) : runStatement();
    }

    /// The end of a loop goes back to its head, which it loads in its own place, so its own line need not be loaded
    /// first. What follows it on its line never runs. Where it is traced, or no loop is open, it runs as any other.
    bool endsLoopAtOnce(const ProgramLine& line) const {
        return endDoRepeats_ && line.keywordKnown && line.keyword == kEndDo &&
               line.kind == ProgramLine::Kind::Statement && !flow_.loops.empty() && !tracing();
    }

    /// Leaves the run as the handler would, had the line been loaded.
    Action repeatLoopFrom(const ProgramLine& line) {
        flow_.keyword = line.keyword;
        argumentStart_ = std::min<std::size_t>(line.arguments, line.text.size());
        return repeatLoop(context_);
    }

    bool runWithoutLoading(const ProgramLine& line) {
        if (!line.forms.loneAssignment() || tracing()) return false;
        const ScopedValue unloaded(flow_.unloadedLine, &line);
        return runLoneAssignment(context_, line.forms);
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
        line_.seek(line_.position() + blanks + 1);
        if (separator == ';' || !flow_.keyword) return Action::RunRest;
        return line_.atEnd() ? Action::NextLine : runKeyed();
    }

    Action runStatement() {
        if (attentionNeeded()) [[unlikely]]
            serveAttention();
        line_.skipBlanks();
        if (atKnownAssignment()) return runAssignmentAgain();
        if (line_.rest().find('\'') != std::string_view::npos) line_.prescanTo("; ,=(\"");
        if (aborted()) return Action::Failed;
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
        if (tracing() && runHooks().beforeTracedStatement) [[unlikely]]
            runHooks().beforeTracedStatement(keyword);
        if (keyword.group == KeywordGroup::Shell && !isFileSearch(keyword)) {
            line_.prescanToSemicolon();
            if (aborted()) return Action::Failed;
        }
        if (const StatementHandler* handler = statements_.find(keyword)) return (*handler)(context_);
        const bool utility = keyword.group == KeywordGroup::Utility || keyword.group == KeywordGroup::TerminalUtility;
        return utility ? runUtility(context_, keyword) : fail(Error::UnknownStatement);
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
    const bool endDoRepeats_ = [this] {
        const StatementHandler* handler = statements_.find(kEndDo);
        using Plain = Action (*)(InterpreterContext&);
        const Plain* target = handler ? handler->target<Plain>() : nullptr;
        return target && *target == &repeatLoop;
    }();
    const std::size_t floor_;  ///< The frames of this run's callers, and its own.
    /// Where the running handler began to read: a separator in front of that is not one that it has taken.
    std::size_t argumentStart_ = std::string_view::npos;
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
    if (!aborted()) runState().status = RunStatus::Error;
    return false;
}

void traceLine(InterpreterContext& context, std::string_view text) {
    if (runHooks().trace && context.flow->cursor.text) runHooks().trace(context, maskPasswords(text));
}

Action writeTextLine(InterpreterContext& context, std::string_view text) {
    std::string line = translateText(text);
    if (runHooks().collectText && runHooks().collectText(context, line)) return continueIf(!aborted());
    showTextWindowStack();
    expandCodeTags(line);
    writeLineToChannel(unsilenced(channel::kText), line);
    return continueIf(!aborted());
}

}  // namespace tuvak::inline interp
