/*
 * Binds the words for conditions, blocks, loops and jumps to their handlers, and works out two of
 * them here: leaving several loops at once and jumping by the value of a variable. Each handler
 * answers with an Action, so a jump is made by returning what jumpToLabel gives.
 */
#include "commands/program/program_statements.h"
#include "interp/expressions.h"
#include "interp/program/blocks.h"
#include "interp/program/calls.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/run_state.h"
#include "utilities/threads/thread_script.h"

namespace tuvak::inline commands {
namespace {

[[nodiscard]] Action leaveLoops(InterpreterContext& context) {
    // A bare .break leaves one loop; otherwise the expression behind it gives the number.
    if (!statementRest(context)) return breakLoops(context, 1);
    const std::optional<IntArgument> count = evalIntArgument(context);
    return count ? breakLoops(context, count->value) : Action::Failed;
}

/// .gt variable, value, label, value, label, ? label
[[nodiscard]] Action jumpByValue(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::optional<VariableReference> reference = readVariableReference(context);
    const std::optional<Value> subject = reference ? readValue(context, *reference) : std::nullopt;
    if (!subject) return Action::Failed;
    const NumericValue* number = std::get_if<NumericValue>(&*subject);
    if (!number) return fail(Error::NumericVariableExpected);

    std::optional<std::string> otherwise;
    // For ".gt n, 1, one, 2, two, ? other" with n = 2, the first pass misses and the second jumps
    // to "two". With n = 5 both miss, and "other" is taken after the list has ended.
    for (line.accept(','); statementRest(context); line.accept(',')) {
        const bool isDefault = line.accept('?');
        const std::optional<NumericValue> value = isDefault ? std::nullopt : evalExpression(context);
        line.accept(',');
        // A default has no value on purpose, so an empty `value` cannot stand for a failure. The
        // abort flag does, and *value below relies on it.
        const std::optional<std::string> label = context.aborted() ? std::nullopt : scanLabelName(context);
        if (!label) return Action::Failed;
        if (isDefault) {
            // Only remembered, so a matching value further on still wins; of several defaults the
            // last one counts.
            otherwise = label;
        } else if (number::compare(*value, *number) == 0) {
            return jumpToLabel(context, *label);
        }
    }
    return otherwise ? jumpToLabel(context, *otherwise) : Action::Continue;
}

}  // namespace

void registerFlowStatements(StatementRegistry& statements) {
    using Context = InterpreterContext;
    statements.add(".if", branchIf);
    statements.add(".ifnot", branchIfNot);
    statements.add(".ifnth", branchIfNoThreads);
    // This is no statement: registration also hands the run hooks their test for thread scripts.
    runHooks().threadScriptInUse = threadScriptIsInUse;
    statements.add(".ifdf", branchIfDefined);
    statements.add(".ifndf", branchIfUndefined);
    statements.add(".ift", branchIfFlag);
    statements.add(".iff", branchIfNotFlag);

    statements.add(".begin", [](Context&) { return fail(Error::MisplacedBlockWord); });
    statements.add(".else", skipElseBranch);
    statements.add(".end", closeBlock);

    // Both loop words share openLoop and differ only in where the body lies.
    statements.add(".do", [](Context& context) { return openLoop(context, LoopBody::FollowingLines); });
    statements.add(".rep", [](Context& context) { return openLoop(context, LoopBody::RestOfLine); });
    statements.add(".end_do", repeatLoop);
    statements.add(".continue", continueLoop);
    statements.add(".break", leaveLoops);

    statements.add(".goto", jumpStatement);
    statements.add(".gt", jumpByValue);
}

}  // namespace tuvak::inline commands
