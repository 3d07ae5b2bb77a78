/*
 * Erases, lists, saves and loads the variables that a program has made. Erasing, listing and
 * saving go through programVariables, which gives a filtered list of pointers for one level, while
 * the Variables store keeps the variables themselves. Erasing and saving concern the current level
 * alone, whereas the list statements walk from level 0 up to it. Loading decodes its file before
 * it changes the store, and only then assigns the values one by one.
 */
#include <fmt/core.h>

#include <algorithm>

#include "commands/settings/settings_statements.h"
#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "interp/variable_file.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "screen/channels.h"

namespace tuvak::inline commands {
namespace {

constexpr int kMessageLevelHeading = 173;
constexpr int kMessageLocalHeading = 174;

/// The variables that the program has made on a level, as against those that the system keeps there.
std::vector<Variable*> programVariables(const Variables& variables, int level) {
    std::vector<Variable*> own = variables.variablesOf(level);
    std::erase_if(own, [](const Variable* variable) {
        return variable->system || variable->name() == "$logdev" || variable->name() == "$loguic";
    });
    return own;
}

// Walks a snapshot of pointers from its end, so a removal cannot upset the iteration. The
// condition is tested just before its own variable goes and must not look at one that has already
// been removed.
template <typename Condition>
void eraseIf(Variables& variables, Condition condition) {
    const std::vector<Variable*> own = programVariables(variables, variables.level());
    for (auto variable = own.rbegin(); variable != own.rend(); ++variable) {
        if (condition(**variable)) variables.remove(**variable);
    }
}

/// Keeps the first `count` of all variables; those of the callers stay in any case.
void truncateVariableList(Variables& variables, std::size_t count) {
    // Lower levels use up their share of the count first. With a count of 10 and levels of 4 and 3
    // variables below, 3 places are left for the current level; with a count of 5 the min stops at
    // 0 instead of wrapping round.
    for (int level = 0; level < variables.level(); ++level)
        count -= std::min(count, variables.variablesOf(level).size());
    // This list is unfiltered, so system variables take up places too. eraseIf passes them over,
    // and they stay even beyond the kept part.
    std::vector<Variable*> kept = variables.variablesOf(variables.level());
    // The min keeps resize from padding the list with null pointers when the count exceeds the
    // level.
    kept.resize(std::min(count, kept.size()));
    eraseIf(variables, [&](const Variable& variable) { return std::ranges::find(kept, &variable) == kept.end(); });
}

/// .erase [count | name | beginning*]
[[nodiscard]] Action eraseVariables(InterpreterContext& context) {
    Variables& variables = context.variables;
    if (context.line.previous() == ';' || !statementRest(context) || context.line.accept('*')) {
        eraseIf(variables, [](const Variable&) { return true; });
    } else if (isDigit(context.line.peek())) {
        const auto count = evalIntExpression(context);
        // Zero, a negative count or a failed evaluation erases nothing; the test also keeps a
        // negative number from becoming a huge size_t.
        if (count && count->value > 0) truncateVariableList(variables, static_cast<std::size_t>(count->value));
    } else if (const Symbol* name = readVariableName(context)) {
        const bool isBeginning = context.line.accept('*');
        eraseIf(variables, [&](const Variable& variable) {
            // With a star the spelling decides, so ab* takes both ab and abc; without one the
            // symbol pointers are compared, and abc stays.
            return isBeginning ? variable.name().starts_with(name->name) : variable.symbol == name;
        });
    }
    return Action::Continue;
}

std::string shown(const Value& value) {
    if (const auto* number = std::get_if<NumericValue>(&value)) return number::toText(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return '"' + *text + '"';
    return std::get<bool>(value) ? "y" : "n";
}

[[nodiscard]] bool writeLine(const std::string& text) {
    return writeLineToChannel(channel::kScreen, text) != WriteResult::Failed && !aborted();
}

/// Lists the flags, numbers and texts of every level, or only those of one kind.
[[nodiscard]] Action listVariables(InterpreterContext& context, std::optional<VariableKind> wanted) {
    const Variables& variables = context.variables;
    for (int level = 0; level <= variables.level(); ++level) {
        std::vector<Variable*> listed = programVariables(variables, level);
        std::erase_if(listed, [&](const Variable* variable) {
            // The > rests on the order of VariableKind: kinds that come after Number are left out
            // of the listing.
            return variable->kind > VariableKind::Number || variable->isUnset() || (wanted && variable->kind != wanted);
        });
        const bool isLocal = level == variables.level();
        // A lower level with nothing to list gets no heading, but the current level gets one even
        // when it is empty.
        if (listed.empty() && !isLocal) continue;
        leaveToRunState(
            writeLine(isLocal ? msgText(kMessageLocalHeading) : std::to_string(level) + msgText(kMessageLevelHeading)));
        for (const Variable* variable : listed) {
            if (!writeLine(variable->name() + " = " + shown(valueOf(*variable)))) break;
        }
    }
    return Action::Continue;
}

/// .show name: each element of an array on a line.
[[nodiscard]] Action showArray(InterpreterContext& context) {
    auto reference = readVariableReference(context);
    if (!reference) return Action::Failed;
    const auto* array = findVariable(context, *reference)->objectAs<Array>();
    if (!array || reference->element) {
        if (const auto value = readValue(context, *reference))
            leaveToRunState(writeLine(reference->name() + " = " + shown(*value)));
        return Action::NextLine;
    }
    reference->objectSerial = array->serial();
    const std::size_t count = array->flags.size() + array->texts.size() + array->numbers.size();
    for (std::size_t element = 0; element < count; ++element) {
        // The loop counts elements in one flat sequence from 0; indexesOf turns that number into
        // the indexes printed between the brackets.
        reference->element = element;
        const auto value = readValue(context, *reference);
        if (!value ||
            !writeLine(fmt::format("{}[{}] = {}", reference->name(), array->indexesOf(element), shown(*value))))
            break;
    }
    return Action::NextLine;
}

[[nodiscard]] Action saveVariables(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    const Variables& variables = context.variables;
    // Evaluation runs from left to right, so without a name nothing is encoded and no file is
    // written.
    return continueIf(name && writeWholeFile(*name, encodeVariables(programVariables(variables, variables.level()))));
}

// Replace first erases the program variables of the current level; Add leaves that step out.
enum class Loading { Replace, Add };

[[nodiscard]] Action loadVariables(InterpreterContext& context, Loading loading) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    const auto bytes = readWholeFile(*name);
    auto stored = bytes ? decodeVariables(*bytes) : std::nullopt;
    if (!stored) {
        // Without bytes the file counts as not found, and bytes that cannot be decoded count as a
        // failed read. After an abort no further error is reported.
        if (!context.aborted()) reportFileErrorByName(*name, bytes ? Error::ReadFailed : Error::FileNotFound);
        return Action::Failed;
    }
    // Erasing waits until decoding has succeeded, so a missing or damaged file leaves the
    // variables as they were.
    if (loading == Loading::Replace) eraseIf(context.variables, [](const Variable&) { return true; });
    for (auto& [variableName, value] : *stored) {
        // Loading is not undone on failure: values assigned before the failing one stay.
        if (!context.variables.assignVariable(variableName, std::move(value))) return Action::Failed;
    }
    return Action::Continue;
}

}  // namespace

// The lambdas fix the kind or the mode, because a handler is given nothing but the context.
void registerVariableListStatements(StatementRegistry& statements) {
    statements.add(".erase", eraseVariables);
    statements.add(".show", showArray);
    statements.add(".showall", [](InterpreterContext& context) { return listVariables(context, std::nullopt); });
    statements.add(".showlog", [](InterpreterContext& context) { return listVariables(context, VariableKind::Flag); });
    statements.add(".shownum",
                   [](InterpreterContext& context) { return listVariables(context, VariableKind::Number); });
    statements.add(".showstr", [](InterpreterContext& context) { return listVariables(context, VariableKind::Text); });
    statements.add(".varsave", saveVariables);
    statements.add(".varload", [](InterpreterContext& context) { return loadVariables(context, Loading::Replace); });
    statements.add(".varload+", [](InterpreterContext& context) { return loadVariables(context, Loading::Add); });
}

}  // namespace tuvak::inline commands
