#include "commands/data_files/table_argument.h"

#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {

/// What stands behind the name where a statement reads the number of a record.
enum class NumberText : std::uint8_t { NotRead, None, Zero, Expression };

/// The signs and the name at the start of a table statement, kept among the forms of its line while the line's text
/// stays as it is. The name has no indexes in braces, so it is the same symbol whenever the line runs. Once the number
/// of a record has been read behind it, the head notes what stands there as well.
struct TableHead final : Node {
    Prefixes prefixes;
    Symbol* symbol = nullptr;
    /// Behind the name.
    std::size_t end = 0;
    NumberText number = NumberText::NotRead;
    /// Where an expression begins, or where the scan stops when there is no number.
    std::size_t numberPosition = 0;
    /// The table variable of its own that the name found while the variables had this shape, which they keep until
    /// what a name finds may have changed.
    std::uint64_t shape = 0;
    Variable* variable = nullptr;
    DataFileVariable* data = nullptr;
    /// The switches under which the head was read; it holds only while they stand. They surely stand while the
    /// settings have changed no further than `checkedChanges`.
    unsigned switches = 0;
    std::uint64_t checkedChanges = 0;
    /// The kept expression of the number, which calls nothing and holds while the variables keep this shape under
    /// these switches: nothing parses that place again meanwhile, so the form stays.
    const PreparedForm* numberForm = nullptr;
    std::uint64_t numberShape = 0;
};

namespace {

/// Keeps what has just been read from `start` on, unless the line has changed or the name may change.
TableHead* keepHead(const StatementLine& line, std::size_t start, std::size_t nameStart, Prefixes prefixes,
                    Symbol& symbol) {
    PreparedForms* forms = line.preparedForms();
    if (!forms || line.since(nameStart).find('{') != std::string_view::npos) return nullptr;
    const PreparedForm* older = findPreparedForm(forms, start, Grammar::TableHead);
    if (older && older->running) return nullptr;
    auto head = std::make_unique<TableHead>();
    TableHead* kept = head.get();
    kept->prefixes = prefixes;
    kept->symbol = &symbol;
    kept->end = line.position();
    kept->switches = syntaxSwitches();
    kept->checkedChanges = settingsChanges();
    forms->keep(std::unique_ptr<PreparedForm>(new PreparedForm{.grammar = Grammar::TableHead,
                                                               .start = start,
                                                               .end = line.position(),
                                                               .switches = syntaxSwitches(),
                                                               .root = std::move(head),
                                                               .callsNothing = true}));
    return kept;
}

std::optional<RecordNumber> wholeRecordNumber(const TableArgument& argument, const NumericValue& value) {
    if (value.tag() == 0) [[likely]]
        return number::toInt64(value);
    const NumericValue whole = number::withDecimals(value, 0);
    if (number::compare(whole, value) == 0) return number::toInt64(whole);
    failTable(argument, Error::RecordNotWritten);
    return std::nullopt;
}

/// The number as a kept expression that calls nothing, so that evaluating it runs no other line.
std::optional<RecordNumber> evalKeptNumber(InterpreterContext& context, const TableArgument& argument,
                                           const PreparedForm& form) {
    context.line.seek(form.end);
    const NumericValue value = static_cast<const NumberExpression&>(*form.root).evaluate(context);
    if (context.aborted()) return std::nullopt;
    return wholeRecordNumber(argument, value);
}

/// The number as an expression. One that calls a function may have closed the table meanwhile.
std::optional<RecordNumber> evalRecordNumber(InterpreterContext& context, const TableArgument& argument,
                                             TableHead* head) {
    Variables& variables = context.variables;
    const StatementLine& line = context.line;
    if (const PreparedForm* form =
            findSelfContainedForm(line.preparedForms(), line.position(), Grammar::Number, variables)) {
        if (head && form->switches == head->switches && form->checkedShape == variables.shape()) {
            head->numberForm = form;
            head->numberShape = form->checkedShape;
        }
        return evalKeptNumber(context, argument, *form);
    }
    const std::uint64_t serial = argument.data.serial();
    Symbol& name = *argument.variable.symbol;
    const auto value = evalExpression(context);
    if (!value) return std::nullopt;
    const Variable* variable = variables.findVariable(name);
    if (!variable || !variable->object || variable->object->serial() != serial)
        raiseRuntimeError(Error::UndefinedVariable);
    if (context.aborted() || !argument.data.file()) return std::nullopt;
    return wholeRecordNumber(argument, *value);
}

/// Reads what follows the name up to the number, noting it in the head where the line is kept.
NumberText readNumberText(InterpreterContext& context, TableHead* head) {
    StatementLine& line = context.line;
    line.accept(',');
    const NumberText text = !statementRest(context) ? NumberText::None
                            : line.rest() == "0"    ? NumberText::Zero
                                                    : NumberText::Expression;
    if (head && line.preparedForms()) {
        head->number = text;
        head->numberPosition = line.position();
    }
    return text;
}

/// The table of a data-file variable or an alias; null after an error.
DataFile* fileOf(Variable* variable, DataFileVariable*& data) {
    data = variable ? asDataFileVariable(*variable) : nullptr;
    if (!data) raiseRuntimeError(variable ? Error::WrongVariableKind : Error::UndefinedVariable);
    return data ? data->file() : nullptr;
}

}  // namespace

Prefixes readPrefixes(InterpreterContext& context) {
    Prefixes prefixes;
    for (int sign = context.line.skipBlanks(); sign == '-' || sign == '+'; sign = context.line.skipBlanks()) {
        context.line.nextChar();
        prefixes.doubled |= std::exchange(sign == '-' ? prefixes.minus : prefixes.plus, true);
    }
    return prefixes;
}

std::optional<TableArgument> tableArgumentOf(Variable* variable, Prefixes prefixes) {
    DataFileVariable* data = nullptr;
    DataFile* file = fileOf(variable, data);
    if (!file) return std::nullopt;
    return TableArgument{prefixes, *variable, *data, *file};
}

std::optional<TableArgument> readTableArgument(InterpreterContext& context) {
    const Prefixes prefixes = readPrefixes(context);
    Symbol* name = readVariableName(context);
    return name ? tableArgumentOf(context.variables.findVariable(*name), prefixes) : std::nullopt;
}

Action failTable(const TableArgument& argument, Error error) {
    reportFileErrorByName(argument.table().name(), error);
    return Action::Failed;
}

namespace {

/// Whether the switches under which the head was read still stand.
bool switchesStand(TableHead& head) {
    const std::uint64_t changes = settingsChanges();
    if (head.checkedChanges == changes) [[likely]]
        return true;
    if (head.switches != syntaxSwitches()) return false;
    head.checkedChanges = changes;
    return true;
}

/// What `readRecordNumber` does where the head does not yet tell what stands behind the name.
[[gnu::noinline]] std::optional<RecordNumber> readRecordNumberAfresh(InterpreterContext& context,
                                                                     const TableArgument& argument, TableHead* head) {
    StatementLine& line = context.line;
    NumberText text = head ? head->number : NumberText::NotRead;
    if (text == NumberText::NotRead) {
        text = readNumberText(context, head);
    } else {
        line.seek(head->numberPosition);
    }
    if (text == NumberText::None) return 0;
    // The usual way to append, "_write r 0", runs nothing that could close the table.
    if (text == NumberText::Zero) {
        line.seekToEnd();
        return 0;
    }
    if (head && head->numberForm && head->numberShape == context.variables.shape())
        return evalKeptNumber(context, argument, *head->numberForm);
    return evalRecordNumber(context, argument, head);
}

/// The statement's own part of `onTable`, where the line holds no head that still stands.
[[gnu::noinline]] Action runOnTableAfresh(InterpreterContext& context, TableHandler handler,
                                          MemoryFileHandler forMemoryFile, PreparedForm* form) {
    StatementLine& line = context.line;
    const std::size_t start = line.position();
    TableHead* head = form && form->isValid(context.variables) ? static_cast<TableHead*>(form->root.get()) : nullptr;
    Prefixes prefixes;
    Symbol* name = nullptr;
    if (head) {
        prefixes = head->prefixes;
        name = head->symbol;
        line.seek(head->end);
    } else {
        prefixes = readPrefixes(context);
        const std::size_t nameStart = line.position();
        name = readVariableName(context);
        if (!name) return Action::Failed;
        head = keepHead(line, start, nameStart, prefixes, *name);
        form = head ? findPreparedForm(line.preparedForms(), start, Grammar::TableHead) : nullptr;
    }
    Variable* variable = context.variables.findVariable(*name);
    if (forMemoryFile && variable && variable->kind == VariableKind::MemoryFile) {
        return forMemoryFile(context, *variable->objectAs<MemoryFile>(), prefixes);
    }
    DataFileVariable* data = nullptr;
    DataFile* file = fileOf(variable, data);
    if (!file) return Action::Failed;
    if (head && variable == name->innermost && !data->isAlias()) {
        head->shape = context.variables.shape();
        head->variable = variable;
        head->data = data;
    }
    // While the statement runs, a line that it runs does not replace what it uses.
    bool notRunning = false;
    const ScopedValue running(form ? form->running : notRunning, true);
    return handler(context, TableArgument{prefixes, *variable, *data, *file, head});
}

}  // namespace

std::optional<RecordNumber> readRecordNumber(InterpreterContext& context, const TableArgument& argument) {
    StatementLine& line = context.line;
    TableHead* head = argument.head && argument.head->end == line.position() ? argument.head : nullptr;
    if (!head) return readRecordNumberAfresh(context, argument, nullptr);
    if (head->number == NumberText::Zero) {
        line.seekToEnd();
        return 0;
    }
    // A whole number that lies in a variable or a literal is taken from there.
    if (head->number == NumberText::Expression && head->numberForm && head->numberShape == context.variables.shape()) {
        const PreparedForm& form = *head->numberForm;
        const NumericValue* stored = static_cast<const NumberExpression&>(*form.root).storedSmall(context);
        if (stored && stored->tag() == 0) {
            line.seek(form.end);
            return stored->smallDigits();
        }
    }
    return readRecordNumberAfresh(context, argument, head);
}

StatementHandler onTable(TableHandler handler, MemoryFileHandler forMemoryFile) {
    return [=](InterpreterContext& context) {
        StatementLine& line = context.line;
        PreparedForm* form = findPreparedForm(line, Grammar::TableHead);
        // A head that found its own table variable under these switches, while the variables keep that shape, holds
        // as it stands: its form assumes nothing else.
        if (form) {
            auto& head = static_cast<TableHead&>(*form->root);
            if (head.shape == context.variables.shape() && switchesStand(head)) [[likely]] {
                line.seek(head.end);
                const ScopedValue running(form->running, true);
                return handler(context,
                               TableArgument{head.prefixes, *head.variable, *head.data, *head.data->file(), &head});
            }
        }
        return runOnTableAfresh(context, handler, forMemoryFile, form);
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
    return context.aborted() ? std::nullopt : std::optional(std::string(line.since(start)));
}

}  // namespace tuvak::inline commands
