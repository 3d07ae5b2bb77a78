/*
 * Registers the statements of all settings groups through one call and holds the argument readers
 * that their handlers share. The readers return nothing on failure, which differs from an empty
 * list or an empty text.
 */
#include "commands/settings/settings_statements.h"

#include "interp/expressions.h"
#include "interp/scanner.h"
#include "runtime/run_state.h"

namespace tuvak::inline commands {

void registerSettingsStatements(StatementRegistry& statements) {
    registerOptionStatements(statements);
    registerScreenSettingStatements(statements);
    registerVariableListStatements(statements);
    registerCalendarStatements(statements);
    registerDesktopStatements(statements);
    registerEncodingStatements(statements);
    registerPrinterStatements(statements);
    registerPrintDialogStatements(statements);
}

// No arguments give an empty list. At the limit the next comma stays unread: with a limit of 1,
// "5, 6" returns 5 and leaves the rest on the line.
std::optional<std::vector<int>> readIntegers(InterpreterContext& context, std::size_t limit) {
    std::vector<int> values;
    for (bool more = statementRest(context); more; more = values.size() < limit && context.line.accept(',')) {
        const auto argument = evalIntExpression(context);
        if (!argument) return std::nullopt;
        values.push_back(argument->value);
    }
    return values;
}

std::optional<std::string> readWordArgument(InterpreterContext& context) {
    StatementLine& line = context.line;
    std::optional<std::string> text;
    if (isQuote(line.skipBlanks())) {
        text = scanDelimitedText(context, 0);
    } else {
        const std::size_t start = line.position();
        // A word without quotes ends at a blank, a comma, a semicolon or the end of the line.
        for (int next = line.peek(); next != 0 && next != ' ' && next != ',' && next != ';'; next = line.peek()) {
            line.nextChar();
        }
        text = line.since(start);
    }
    // The comma is taken here, so the caller can read its next argument at once.
    line.accept(',');
    return context.aborted() ? std::nullopt : text;
}

std::optional<int> evalInt32Argument(InterpreterContext& context) {
    const auto value = evalExpression(context);
    if (!value) return std::nullopt;
    return number::toInt(number::withDecimals(*value, 0));
}

}  // namespace tuvak::inline commands
