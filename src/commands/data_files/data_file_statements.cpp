#include "commands/data_files/data_file_statements.h"

#include "commands/data_files/table_argument.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "screen/channels.h"
#include "screen/frames.h"
#include "screen/text_window.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/open_table.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline commands {
namespace {

// ---- Opening and closing

/// `_openrw` makes a table that is not there yet. Several stations may do so at once.
bool ensureTableExists(const Layout& layout) {
    if (layout.index) return true;
    const DataFileState state = probeDataFile(layout.fileName, *layout.definition);
    if (state != DataFileState::Absent) return state == DataFileState::Present;
    const TablePtr empty = createTable(layout.fileName, layout.definition, {.onlyIfAbsent = true});
    return empty && empty->finish();
}

/// The specification takes the rest of the line and, for an inline definition or links, the lines that follow.
std::unique_ptr<Layout> readAndOpenTable(InterpreterContext& context, OpenMode mode) {
    context.line.accept(',');
    context.line.prescanStatement();
    ArgumentScanner arguments(trim(context.line.rest()));
    ProgramParameters followingLines(context, programSource(context));
    arguments.setSource(&followingLines);
    if (arguments.rest().empty()) raiseRuntimeError(Error::UnknownStatement);
    if (aborted()) return nullptr;

    auto layout = openTableWithOptions(arguments, {.search = {.dataFileFirst = mode != OpenMode::Create}});
    if (!layout || (mode == OpenMode::Update && !ensureTableExists(*layout))) return nullptr;
    return openLayoutTable(*layout, mode) ? std::move(layout) : nullptr;
}

Action openDataFileVariable(InterpreterContext& context, OpenMode mode) {
    Variables& variables = context.variables;
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    const Variable* existing = variables.findVariableOrInsertPoint(*name);
    if (existing && existing->kind == VariableKind::Table) return fail(Error::TableAlreadyOpen);
    auto layout = readAndOpenTable(context, mode);
    if (!layout) return Action::Failed;

    const RecordNumber count = layout->table->count();
    if (mode != OpenMode::Create) {
        const RecordNumber sorted = layout->index ? count : layout->table->sortedPrefix();
        variables.setNumber(SystemVariable::Filerr, sorted < 0 ? -1 : count - sorted);
    }
    variables.setNumber(SystemVariable::Strlen, count);
    auto opened = std::make_unique<DataFileVariable>(std::move(layout), mode);
    return variables.assignObject(*name, VariableKind::Table, std::move(opened)) ? Action::NextLine : Action::Failed;
}

Action closeDataFileVariable(InterpreterContext& context, const TableArgument& argument) {
    DataFile& file = argument.file;
    file.unlock();
    const bool finished = file.table().finish();
    if (file.mode != OpenMode::Read) context.variables.setFlag(SystemVariable::Eof, !finished);
    if (Variable* owner = argument.data.owner()) context.variables.remove(*owner);
    context.variables.remove(argument.variable);
    return Action::Continue;
}

/// .setr alias table
Action makeAlias(InterpreterContext& context) {
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    if (!context.line.accept(',')) context.line.accept('=');
    const auto named = readTableArgument(context);
    if (!named) return Action::Failed;
    Variable& owner = named->data.owner() ? *named->data.owner() : named->variable;
    auto alias = std::make_unique<DataFileVariable>(*owner.symbol, *asDataFileVariable(owner));
    return continueIf(context.variables.assignObject(*name, VariableKind::Record, std::move(alias)));
}

// ---- Looking at a record and its definition

enum class Heading { TableName, None };

/// Answers the number of lines. An enciphered table shows nothing.
int listRecord(const TableArgument& argument, Heading heading) {
    constexpr std::size_t kNameLength = 8;

    int lines = 0;
    const OutputRoutine output = channelOutput(channel::kScreen);
    OutputLine line(
        [&](std::string_view text, LineBreak how) {
            output(text, how);
            ++lines;
        },
        windowLineStyle(channel::kScreen));
    for (const Layout* layout = argument.file.layout.get(); layout; layout = layout->next.get()) {
        if (layout->table && layout->table->isEnciphered()) continue;
        const RecordView record = RecordView(argument.record()).subspan(layout->shift);
        if (heading == Heading::TableName) line.append(layout->definition->name.substr(0, kNameLength) + '\r');
        listTrailerFields(line, *layout->definition, record);
        forEachField(line, *layout->definition, record);
    }
    return lines;
}

Action listOnScreen(InterpreterContext&, const TableArgument& argument) {
    listRecord(argument, Heading::TableName);
    return Action::Continue;
}

/// The number behind the variable is the colour of the frame; 0 keeps that of the current window.
Action listInFrame(InterpreterContext& context, const TableArgument& argument) {
    const auto colour = evalIntExpression(context);
    if (!colour) return Action::Failed;
    const auto attribute =
        static_cast<CellAttribute>(colour->value != 0 ? attrFromLangCode(colour->value) : currentTextWindow().textAttr);
    if (!showTextWindow({.area = textWindow(0).edges.rect(),
                         .attribute = attribute,
                         .frameAttribute = attribute,
                         .title = argument.definition().name})) {
        return Action::Failed;
    }
    const OnExit close([] { closeWindow(); });
    context.variables.setNumber(SystemVariable::Strlen, listRecord(argument, Heading::None));
    context.variables.setNumber(SystemVariable::Filerr, std::ssize(argument.definition().ownItems()));
    pressEnterPrompt();
    return Action::Continue;
}

/// A place counted from 1; anything lower counts as 1.
std::optional<std::size_t> readPlace(InterpreterContext& context) {
    context.line.accept(',');
    const auto number = evalIntExpression(context);
    return number ? std::optional<std::size_t>(std::max(number->value, 1) - 1) : std::nullopt;
}

Action assignOrEnd(InterpreterContext& context, const VariableReference& target, std::optional<std::string> text) {
    context.variables.setFlag(SystemVariable::Eof, !text);
    return continueIf(assignVariable(context, target, std::move(text).value_or("")));
}

/// _getattrib table variable, n
Action getItemName(InterpreterContext& context, const TableArgument& argument) {
    context.line.accept(',');
    const auto target = parseNameArgument(context);
    const auto place = target ? readPlace(context) : std::nullopt;
    if (!place) return Action::Failed;
    const RelationDefinition& definition = argument.definition();
    if (*place >= definition.ownItems().size()) return assignOrEnd(context, *target, std::nullopt);
    std::string name = definition.items[*place].name;
    if (!definition.grouped) name.resize(std::max<std::size_t>(name.size(), definition.nameWidth), ' ');
    return assignOrEnd(context, *target, std::move(name));
}

/// _getlibrary table variable, n, m
Action getListedValue(InterpreterContext& context, const TableArgument& argument) {
    constexpr int kCodeWidth = 5;

    context.line.accept(',');
    const auto target = parseNameArgument(context);
    const auto place = target ? readPlace(context) : std::nullopt;
    const auto entryPlace = place ? readPlace(context) : std::nullopt;
    if (!entryPlace) return Action::Failed;
    const auto items = argument.definition().ownItems();
    if (*place >= items.size()) return assignOrEnd(context, *target, std::nullopt);
    const ItemDescriptor& item = items[*place];
    if (item.type != ItemType::CodeList) return fail(Error::ValueListItemExpected);
    if (!item.values || *entryPlace >= item.values->entries.size()) return assignOrEnd(context, *target, std::nullopt);
    const ValueList::Entry& entry = item.values->entries[*entryPlace];
    const std::string text = encodeTextCodePage(entry.text, codePageOf(item.codePage), internalCodePage());
    return assignOrEnd(context, *target, intToDec(entry.code, kCodeWidth) + ' ' + text);
}

/// _savetag table file: the records that are still to come of a list of found ones, behind a line with its kind.
Action saveFoundRecords(InterpreterContext& context, const TableArgument& argument) {
    const auto name = readFileName(context);
    if (!name) return Action::Failed;
    context.variables.setNumber(SystemVariable::Exstat, 0);
    if (!argument.file.foundRecords) return Action::Continue;
    FileBlock file;
    bool written = files::create(file, *name) && files::writeText(file, "0");
    for (const RecordNumber number : *argument.file.foundRecords) {
        written = written && files::writeText(file, std::to_string(number));
    }
    if (written && closeDataFile(file)) context.variables.setNumber(SystemVariable::Exstat, 1);
    return Action::Continue;
}

}  // namespace

void registerDataFileStatements(StatementRegistry& statements) {
    const auto opener = [](OpenMode mode) {
        return [mode](InterpreterContext& context) { return openDataFileVariable(context, mode); };
    };
    statements.add("_openr", opener(OpenMode::Read));
    statements.add("_openw", opener(OpenMode::Create));
    statements.add("_openrw", opener(OpenMode::Update));
    statements.add("_close", onTable(closeDataFileVariable));
    statements.add(".setr", makeAlias);
    statements.add("_list", onTable(listOnScreen));
    statements.add("_slist", onTable(listInFrame));
    statements.add("_getattrib", onTable(getItemName));
    statements.add("_getlibrary", onTable(getListedValue));
    statements.add("_savetag", onTable(saveFoundRecords));

    registerRecordStatements(statements);
    registerBigTextStatements(statements);
    registerOdbcStatements(statements);
    registerModeStatements(statements);
}

}  // namespace tuvak::inline commands
