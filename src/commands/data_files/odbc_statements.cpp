/*
 * Registers `_sqlexec`, which sends SQL text to an ODBC table, and `odbcadd` and `odbcremove`,
 * which change a data source through one shared routine. SQL text is gathered over as many program
 * lines as it needs, and the count that comes back goes to a system variable. A data source change
 * reads its attributes from the line, puts the host's path in place of the file name and passes
 * them on with the driver.
 */
#include <algorithm>
#include <ranges>

#include "commands/data_files/data_file_statements.h"
#include "commands/data_files/table_argument.h"
#include "host/paths.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/passwords.h"
#include "screen/dialogs.h"
#include "tables/odbc/odbc_table.h"

namespace tuvak::inline commands {
namespace {

/// The rest of the line and the lines behind it, up to the one that ends with ";".
std::optional<std::string> readSqlStatement(InterpreterContext& context) {
    constexpr std::size_t kMaxLength = 50'000;

    context.line.prescanStatement();
    std::string statement(trim(context.line.rest()));
    // With "select *" on the first line and "from t;" on the next, the loop yields "select * from
    // t;". The error state is tested first, so a failed substitution consumes no further program
    // line.
    for (std::string line; !context.aborted() && !statement.ends_with(';') && programSource(context).readLine(line);) {
        if (substituteInText(context, line)) (statement += ' ') += trim(line);
        if (statement.size() > kMaxLength) raiseRuntimeError(Error::OutOfMemory);
    }
    // If the program source runs out before a semicolon is found, the text gathered so far is
    // still returned.
    if (statement.ends_with(';')) statement.pop_back();
    return context.aborted() ? std::nullopt : std::optional(statement);
}

/// _sqlexec table statement;
[[nodiscard]] Action executeSql(InterpreterContext& context, const TableArgument& argument) {
    auto* table = dynamic_cast<OdbcTable*>(&argument.table());
    if (!table) return fail(Error::NotAnOdbcTable);
    const auto statement = readSqlStatement(context);
    const auto count = statement ? table->execute(*statement) : std::nullopt;
    if (!count) return Action::Failed;
    context.variables.setNumber(SystemVariable::Stav, *count);
    return Action::NextLine;
}

[[nodiscard]] Action refuse(InterpreterContext& context, std::string_view titleUtf8, std::string_view text) {
    showInfoBox(fromUtf8(titleUtf8), text);
    context.runState().status = RunStatus::Error;
    return Action::Failed;
}

/// odbcadd driver, key=value, ...: the last value names the file of the database.
[[nodiscard]] Action changeDataSource(InterpreterContext& context, DataSourceChange change) {
    std::vector<std::string> attributes;
    // The body runs at least once, so `attributes.front()` below always has an element.
    do {
        const auto argument = scanDelimitedText(context, ',');
        if (!argument) return Action::Failed;
        attributes.emplace_back(trim(*argument));
    } while (context.line.accept(','));

    // A password is never the file, nor shown as one.
    const auto named = std::ranges::find_if_not(attributes | std::views::reverse, isPasswordAttribute);
    if (named == attributes.rend()) return refuse(context, "Nejde otevrit", "");
    std::string& last = *named;
    // For "DBQ=a.mdb" the sign is at 3 and the value starts at 4. Without a "=" the minimum is
    // size - 1, so the start equals the size and the value is empty. For an empty attribute size -
    // 1 wraps to npos and the start becomes 0, still in range.
    const std::size_t valueStart = std::min(last.find('='), last.size() - 1) + 1;
    const std::string file = last.substr(valueStart);
    const auto path = host::nativePath(toHostName(file));
    if (!fileExists(file) || !path) return refuse(context, "Nejde otevrit", file);
    // `last` refers into `attributes`, so the path must go in before the erase below shifts the
    // elements.
    last.replace(valueStart, file.size(), fromUtf8(*path));

    const std::string driver = attributes.front();
    attributes.erase(attributes.begin());
    const auto failure = configureDataSource(change, driver, attributes);
    return failure ? refuse(context, "ODBC driver chyba", *failure) : Action::Continue;
}

}  // namespace

void registerOdbcStatements(StatementRegistry& statements) {
    statements.add("_sqlexec", onTable(executeSql));
    statements.add("odbcadd",
                   [](InterpreterContext& context) { return changeDataSource(context, DataSourceChange::Add); });
    statements.add("odbcremove",
                   [](InterpreterContext& context) { return changeDataSource(context, DataSourceChange::Remove); });
}

}  // namespace tuvak::inline commands
