#include "commands/system/system_statements.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "interp/program/program_files.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "utilities/frame.h"
#include "utilities/threads/thread_script.h"
#include "utilities/threads/workers.h"

namespace tuvak::inline commands {
namespace {

using Answers = std::vector<std::string>;

std::optional<int> scanWorkerSlot(InterpreterContext& context) {
    const std::optional<IntArgument> slot = evalIntArgument(context);
    if (!slot) return std::nullopt;
    if (slot->end != ',') fail(Error::BadArgumentSyntax);
    if (slot->value < 0 || slot->value >= kWorkerSlotCount) fail(Error::BadNumber);
    return context.aborted() ? std::nullopt : std::optional(slot->value);
}

/// A text in quotes, or a bare one up to `end`.
std::optional<std::string> scanText(InterpreterContext& context, char end) {
    const std::optional<StringArgument> text = scanStringArg(context, end);
    if (!text) return std::nullopt;
    return text->quoted ? text->text : std::string(trim(text->text));
}

/// The two answers of a sort stand in the statement.
std::optional<Answers> scanSortAnswers(InterpreterContext& context) {
    const std::optional<std::string> table = scanText(context, ',');
    if (table && !context.line.accept(',')) fail(Error::BadArgumentSyntax);
    const std::optional<std::string> keys = context.aborted() ? std::nullopt : scanText(context, ')');
    return keys ? std::optional(Answers{*table, *keys}) : std::nullopt;
}

/// Any other utility takes them from a file, which is read now so that the program may write it anew.
std::optional<Answers> readAnswerFile(InterpreterContext& context) {
    const std::optional<std::string> name = scanText(context, ')');
    if (!name) return std::nullopt;
    FileBlock file;
    if (!files::openText(file, *name)) {
        reportFileErrorByName(*name, Error::FileNotFound);
        return std::nullopt;
    }
    std::optional<std::string> text = readSourceText(file);
    return text ? std::optional(splitIntoLines(std::move(*text))) : std::nullopt;
}

StatementHandler startingWorker(Utility utility) {
    return [utility](InterpreterContext& context) {
        const std::optional<int> slot = scanWorkerSlot(context);
        if (!slot) return Action::Failed;
        std::optional<Answers> answers = utility == Utility::Tri ? scanSortAnswers(context) : readAnswerFile(context);
        if (!answers) return Action::Failed;
        startWorker(*slot, context, [utility, lines = std::move(*answers)](InterpreterContext& worker) {
            ListedParameters parameters(lines);
            leaveToRunState(runUtility(worker, utility, parameters));
        });
        return Action::NextLine;
    };
}

[[nodiscard]] Action beginBlock(InterpreterContext&) {
    beginThreadScript();
    return Action::Continue;
}

[[nodiscard]] Action endBlock(InterpreterContext& context) {
    return runThreadScript(context) ? Action::NextLine : Action::Failed;
}

/// .wait_thr leaves 1 in $filerr when a thread has failed. Inside a block it is a step of the script.
[[nodiscard]] Action waitForWorkers(InterpreterContext& context) {
    const std::optional<IntArgument> count = statementRest(context) ? evalIntExpression(context) : IntArgument();
    if (!count) return Action::Failed;
    if (threadScriptIsOpen()) {
        const std::string argument = count->value > 0 ? " " + std::to_string(count->value) : "";
        addToThreadScript({".wait_thr" + argument + "\r\n", WaitForJobs{count->value}});
    } else {
        context.variables.setNumber(SystemVariable::Filerr, waitForThreads() ? 1 : 0);
    }
    return Action::Continue;
}

}  // namespace

void registerThreadStatements(StatementRegistry& statements) {
    statements.add("atri(", startingWorker(Utility::Tri));
    statements.add("atbn(", startingWorker(Utility::Tbn));
    statements.add("azuz(", startingWorker(Utility::Zuz));
    statements.add("aspo(", startingWorker(Utility::Spo));
    statements.add("aind(", startingWorker(Utility::Ind));
    statements.add("asum(", startingWorker(Utility::Sum));
    statements.add("aari(", startingWorker(Utility::Ari));
    statements.add(".begin_thr", beginBlock);
    statements.add(".end_thr", endBlock);
    statements.add(".wait_thr", waitForWorkers);
    resetRegistry().addFirst([](InterpreterContext&) { endAllThreads(); });
}

}  // namespace tuvak::inline commands
