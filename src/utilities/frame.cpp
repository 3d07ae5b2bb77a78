#include "utilities/frame.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/output_options.h"
#include "interp/parameter_sources.h"
#include "interp/registries.h"
#include "print/print_job.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/path_parts.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/utility_frame.h"
#include "screen/channels.h"
#include "screen/mouse.h"
#include "tables/query/expression/registers.h"
#include "utilities/threads/editor_threads.h"
#include "utilities/threads/thread_script.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kSucceeded = 1;
constexpr int kFailed = 4;

bool isOneOf(Utility utility, std::initializer_list<Utility> list) { return std::ranges::count(list, utility) > 0; }

/// These rewrite a table in place, which must not be broken off half way.
[[nodiscard]] bool forbidsBreak(Utility utility) {
    using enum Utility;
    return isOneOf(utility, {Edk, Sje, Tri, Vsk, Vst, Ded, Trs});
}

[[nodiscard]]  /// What the floors below do differently for each utility.
UtilityPolicy
policyOf(Utility utility) {
    using enum Utility;
    const auto among = [utility](std::initializer_list<Utility> list) { return isOneOf(utility, list); };
    return {
        .keys =
            {
                .ownsHelpKey = among({Vst, Grf, Grd}),
                .ownsProgramHelpKey = utility == Grf,
                .ownsBreakKey = utility == Vst,
                .ownsStopKey = true,
                .breakKeyCopies = among({Ari, Vst, Ded, Grd}),
                .breakStaysInSystem = true,
                .takesCalculatorKey = utility == Grd,
                .ownsMiddleButton = utility == Vst,
                .closesWithEscape = utility == Vst,
                .keypadMinusIsText = utility == Vst,
                .shiftedPagingKeys = among({Vst, Ded}),
            },
        .display =
            {
                .programEditorTitle = utility == Pro,
                .digitsAsNumbers = utility == Grd,
                .showsPictureNames = among({Edk, Vst, Grd}),
                .keepsMessageLine = utility == Tbn,
            },
        .storage =
            {
                .waitsSilentlyForLocks = among({Akk, Ari, Zuz}),
                .syncsEachWrite = among({Edk, Vsk, Vst, Ded, Grd}),
                .reusesMemoRoom = utility >= Ari && utility != Sum,
                .sharesRecordStamp = among({Ari, Tri, Zuz}),
                .keepsUnchangedRecords = true,
            },
        .answers =
            {
                .namesKeepCase = utility == Xml,
                .memosAsQuotedLines = utility == Vsd,
                .starredTableNames = utility == Vsd,
                .tableNamesHoldBlanks = true,
                .passesOverOutputCodes = true,
            },
        .errors =
            {
                .onlyTellsNumberErrors = true,
                .showsAnswers = true,
                .keepsRun = true,
                .awaitsNoKey = true,
            },
    };
}

bool showsWaitCursor(Utility utility) {
    using enum Utility;
    return !isOneOf(utility, {Dat, Edd, Edk, Inf, Inv, Typ, Vsk, Vst, Pro, Grf, Ind, Ded});
}

/// Gives the thread's screen and break key to a utility for the time that it runs.
class ForegroundScope {
public:
    ForegroundScope(RunSettings& run, Utility utility, Answers answers)
        : breakAllowed_(run.breakAllowed, run.breakAllowed && !forbidsBreak(utility)) {
        if (answers == Answers::Given && showsWaitCursor(utility)) setMouseCursor(pointer_shape::kWait);
    }
    ~ForegroundScope() { setMouseCursor(pointerShape_); }

private:
    ScopedValue<bool> breakAllowed_;
    int pointerShape_ = mouseCursorShape();
};

/// Makes the statement a job of the thread script that is being collected.
void spool(Utility utility, ParameterSource& parameters) {
    const Keyword keyword{KeywordGroup::Utility, static_cast<std::uint8_t>(static_cast<int>(utility) + 1)};
    UtilityJob job{utility, {}};
    std::string text = std::string(keywordText(keyword)) + "\r\n";
    while (!parameters.ended()) {
        const std::optional<std::string> answer = parameters.readArgumentLine();
        if (!answer) break;
        text += *answer + "\r\n";
        job.answers.push_back(*answer);
    }
    if (!aborted()) addToThreadScript({text + "%\r\n", std::move(job)});
}

/// Tells the program how many records a report took, and whether the user stopped it.
void publishReport(Variables& variables, const ReportState& report) {
    if (!report.recordCount) return;
    variables.setNumber(SystemVariable::Strlen, *report.recordCount);
    variables.setFlag(SystemVariable::Eof, report.brokenOff || report.stopped);
}

void runWithResult(InterpreterContext& context, Utility utility, ParameterSource& parameters, Answers answers) {
    if (context.threadNumber == kMainThreadNumber && answers == Answers::Given && threadScriptIsOpen()) {
        return spool(utility, parameters);
    }
    std::optional<ForegroundScope> foreground;
    if (context.threadNumber == kMainThreadNumber) foreground.emplace(context.settings().run, utility, answers);
    const bool succeeded = runUtility(context, utility, parameters, answers);
    if (!foreground) return;
    Variables& variables = context.variables;
    variables.system(SystemVariable::Stav).number = variables.system(SystemVariable::Exstat).number;
    variables.setNumber(SystemVariable::Exstat, succeeded ? kSucceeded : kFailed);
}

/// Passes the answers that the utility left unread, so that the program goes on behind the closing "%".
void skipToClosingLine(InterpreterContext& context, ProgramParameters& parameters) {
    const RunStatus outcome = std::exchange(context.runState().status, RunStatus::Running);
    {
        // Nobody uses these lines, so a name that is undefined in them is no error.
        ScopedValue plain(context.settings().language.substitution, false);
        while (!parameters.ended() && parameters.readArgumentLine()) continue;
    }
    if (outcome != RunStatus::Running) {
        context.runState().status = outcome;
    } else if (!trim(context.line.text()).starts_with('%')) {
        raiseRuntimeError(Error::MissingUtilityEnd);
    }
}

void runFromProgram(InterpreterContext& context, Utility utility, LineSource& program) {
    ProgramParameters parameters(context, program);
    context.line.load({});
    runWithResult(context, utility, parameters, Answers::Given);
    skipToClosingLine(context, parameters);
}

void runFromFile(InterpreterContext& context, Utility utility, std::string_view name) {
    FileBlock file;
    if (!files::openText(file, copyPathFolded(name)) && !files::openText(file, withDefaultExtension(name, "cmd"))) {
        reportFileErrorByName(name, Error::FileNotFound);
        return;
    }
    FileLineSource lines(file);
    LineParameters parameters(lines);
    runWithResult(context, utility, parameters, Answers::Given);
}

/// What stands behind the keyword; a "!" begins a comment, except for the grid, whose option list it ends.
std::string statementText(StatementLine& line, Utility utility) {
    if (utility == Utility::Typ && line.previous() != ' ' && (line.peek() | 0x20) == 'e') line.nextChar();  // "%type"
    const bool endsOptions = line.skipBlanks() == '!' && utility == Utility::Grd;
    if (line.peek() == '!' && !endsOptions) return {};
    line.prescanStatement();
    std::string text(trim(line.rest()));
    // The parameters read a "%" as a "!" that is meant.
    if (endsOptions) text.front() = '%';
    return text;
}

}  // namespace

UtilityPolicy utilityPolicy(Utility utility) { return policyOf(utility); }

Action runSubCommand(InterpreterContext& context, LineSource& lines) {
    const Keyword keyword = currentKeyword(context);
    const auto utility = static_cast<Utility>(UtilityRegistry::numberOf(keyword));
    if (utility == Utility::Pro) return Action::EndRun;

    std::string text = statementText(context.line, utility);
    if (context.aborted()) return Action::Failed;
    if (utility == Utility::Eds) {
        // The editor runs beside the program, which goes on once it shows.
        context.line.seekToEnd();
        if (text.empty()) return fail(Error::MissingArgument);
        startEditorThread(context, std::move(text));
        return Action::NextLine;
    }
    if (text.empty() && lines.isTerminal()) {
        LineParameters parameters(lines);
        runWithResult(context, utility, parameters, Answers::Typed);
    } else if (text.empty()) {
        runFromProgram(context, utility, lines);
    } else if (keyword.group == KeywordGroup::Utility) {
        return fail(Error::TextAfterUtility);
    } else if (text.starts_with('@') && utility != Utility::Pip) {
        runFromFile(context, utility, trim(std::string_view(text).substr(1)));
    } else {
        StatementParameters parameters(text);
        runWithResult(context, utility, parameters, Answers::Given);
    }
    return context.aborted() ? Action::Failed : Action::NextLine;
}

bool runUtility(InterpreterContext& context, Utility utility, ParameterSource& parameters, Answers answers) {
    const UtilityHandler* handler = utilityRegistry().find(static_cast<int>(utility));
    if (!handler) {
        raiseRuntimeError(Error::UnknownUtility);
        return false;
    }
    const bool outermost = !utilityRunning();
    if (outermost) workRegisters().clear();
    const UtilityFrame running(utility, policyOf(utility));
    ScopedValue prompts(promptChannel(), answers == Answers::Typed ? channel::kScreen : channel::kNone);
    ScopedValue scanner(context.arguments, ArgumentScanner());
    ScopedValue output(outputOptions(), OutputOptions());
    ScopedValue report(reportState(), ReportState());
    ScopedValue gaveUp(context.runState().utilityGaveUp, false);
    // The job writes into the file of the options, so it must not outlive them when an abort unwinds.
    const OnExit endJob([] { dropPrintJob(); });
    context.arguments.setSource(&parameters);

    (*handler)(context);

    if (outermost) setParameterListFromRegisters();
    if (context.runState().status == RunStatus::DialogueEnded) context.runState().status = RunStatus::Running;
    if (context.threadNumber == kMainThreadNumber) publishReport(context.variables, reportState());
    finishCommand(context.settings().run);
    return !context.aborted() && !context.runState().utilityGaveUp;
}

}  // namespace tuvak::inline utilities
