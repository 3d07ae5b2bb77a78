/*
 * Reads the arguments of three compile statements from the statement line and passes them to the
 * compilers. The handler for programs reports the outcome in a system variable and lets the
 * program go on. The two for texts share one factory and turn the compiler's bool into the Action
 * themselves.
 */
#include "commands/program/program_statements.h"
#include "interp/compiler/compiler.h"
#include "interp/compiler/text_compilers.h"
#include "interp/context.h"
#include "interp/scanner.h"

namespace tuvak::inline commands {
namespace {

constexpr int kSucceeded = 1;
constexpr int kFailed = 4;

/// wrcmp /sr source [prefix], or /rt for the scrambled form.
[[nodiscard]] Action compilePrograms(InterpreterContext& context) {
    const bool ordinary = matchWordAtCursor(context, "/sr");
    // The second match runs only when the first has failed, so `ordinary` alone tells the two
    // forms apart below.
    if (!ordinary && !matchWordAtCursor(context, "/rt")) return fail(Error::UnknownSwitch);
    const std::optional<StringArgument> source = scanStringArg(context, ' ');
    context.line.accept(',');
    // A missing source leaves the prefix empty too, so the one test below covers both.
    const std::optional<StringArgument> prefix = source ? scanStringArg(context, ' ') : std::nullopt;
    if (!prefix) return Action::Failed;

    const auto form = ordinary ? CompiledForm::Ordinary : CompiledForm::Scrambled;
    const bool faultless = compileSources(context, source->text, prefix->text, form);
    // Faulty sources do not fail the statement: the program runs on and finds 1 or 4 here.
    context.variables.setNumber(SystemVariable::Exstat, faultless ? kSucceeded : kFailed);
    return Action::NextLine;
}

/// source [, target]
StatementHandler textCompiler(bool (*compile)(std::string_view source, std::string_view target)) {
    return [compile](InterpreterContext& context) {
        const std::optional<StringArgument> source = scanStringArg(context, ' ');
        // Without a comma the source names the target as well.
        const std::optional<StringArgument> target = context.line.accept(',') ? scanStringArg(context, ' ') : source;
        return continueIf(source && target && compile(source->text, target->text));
    };
}

}  // namespace

void registerCompilerStatements(StatementRegistry& statements) {
    statements.add("wrcmp", compilePrograms);
    statements.add("trtxt", textCompiler(compileNamedFile));
    statements.add("trhlp", textCompiler(compileHelpFile));
}

}  // namespace tuvak::inline commands
