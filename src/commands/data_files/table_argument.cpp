#include "commands/data_files/table_argument.h"

#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/error_report.h"

namespace tuvak::inline commands {

Prefixes readPrefixes(InterpreterContext& context) {
    Prefixes prefixes;
    for (int sign = context.line.skipBlanks(); sign == '-' || sign == '+'; sign = context.line.skipBlanks()) {
        context.line.nextChar();
        prefixes.doubled |= std::exchange(sign == '-' ? prefixes.minus : prefixes.plus, true);
    }
    return prefixes;
}

std::optional<TableArgument> tableArgumentOf(Variable* variable, Prefixes prefixes) {
    DataFileVariable* data = variable ? asDataFileVariable(*variable) : nullptr;
    if (!data) raiseRuntimeError(variable ? Error::WrongVariableKind : Error::UndefinedVariable);
    DataFile* file = data ? data->file() : nullptr;
    if (!file) return std::nullopt;
    return TableArgument{prefixes, *variable, *data, *file};
}

std::optional<TableArgument> readTableArgument(InterpreterContext& context) {
    const Prefixes prefixes = readPrefixes(context);
    Symbol* name = readVariableName(context);
    return name ? tableArgumentOf(context.variables.findVariable(*name), prefixes) : std::nullopt;
}

StatementHandler onTable(TableHandler handler, MemoryFileHandler forMemoryFile) {
    return [=](InterpreterContext& context) {
        const Prefixes prefixes = readPrefixes(context);
        Symbol* name = readVariableName(context);
        if (!name) return Action::Failed;
        Variable* variable = context.variables.findVariable(*name);
        if (forMemoryFile && variable && variable->kind == VariableKind::MemoryFile) {
            return forMemoryFile(context, *variable->objectAs<MemoryFile>(), prefixes);
        }
        const auto argument = tableArgumentOf(variable, prefixes);
        return argument ? handler(context, *argument) : Action::Failed;
    };
}

std::optional<std::string> readFileName(InterpreterContext& context) {
    constexpr std::string_view kEnds = " ,;[";
    StatementLine& line = context.line;
    line.accept(',');
    if (isQuote(line.skipBlanks()) || line.peek() == '@') return scanDelimitedText(context, ' ');
    const std::size_t start = line.position();
    while (line.peek() != 0 && kEnds.find(static_cast<char>(line.peek())) == std::string_view::npos) line.nextChar();
    if (line.position() == start) raiseRuntimeError(Error::MissingArgument);
    return aborted() ? std::nullopt : std::optional(std::string(line.since(start)));
}

}  // namespace tuvak::inline commands
