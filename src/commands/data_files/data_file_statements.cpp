/*
 * Implements the statements with which a program opens, connects, aliases, lists and closes a
 * table held in a variable. Opening parses a table specification into a chain of layouts, opens it
 * and stores it as a data-file variable; the other statements then reach that variable through a
 * table argument. An alias refers to the variable that owns the table, so both work on the same
 * open file. Besides their own work, the handlers report through system variables such as Strlen,
 * Filerr, Eof and Exstat, and their Action tells the run loop how to go on. The registration
 * function at the end ties the statement names to these handlers.
 */
#include "commands/data_files/data_file_statements.h"

#include <tuple>

#include "commands/data_files/table_argument.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "runtime/zlib_buffers.h"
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
[[nodiscard]] bool ensureTableExists(const Layout& layout) {
    // A layout that came with an index counts as existing, so neither the probe nor the creation
    // runs for it.
    if (layout.index) return true;
    const DataFileState state = probeDataFile(layout.fileName, *layout.definition);
    // Absent alone leads on to creation. A state that is neither Absent nor Present ends in
    // failure, so nothing is created over such a file.
    if (state != DataFileState::Absent) return state == DataFileState::Present;
    // Probe and creation are two separate steps, and another station can make the table between
    // them; onlyIfAbsent covers that gap.
    const TablePtr empty = createTable(layout.fileName, layout.definition, {.onlyIfAbsent = true});
    return empty && empty->finish();
}

/// The specification takes the rest of the line and, for an inline definition or links, the lines that follow.
std::unique_ptr<Layout> readAndOpenTable(InterpreterContext& context, OpenMode mode) {
    context.line.accept(',');
    context.line.prescanStatement();
    ArgumentScanner arguments(trim(context.line.rest()));
    // The scanner keeps a pointer to this source, so both have to live until the specification has
    // been parsed.
    ProgramParameters followingLines(context, programSource(context));
    arguments.setSource(&followingLines);
    if (arguments.rest().empty()) raiseRuntimeError(Error::UnknownStatement);
    if (context.aborted()) return nullptr;

    auto layout = openTableWithOptions(arguments, {.search = {.dataFileFirst = mode != OpenMode::Create}});
    // The missing table is made before openLayoutTable runs, because an update opens an existing
    // file. Read and Create skip this step.
    if (!layout || (mode == OpenMode::Update && !ensureTableExists(*layout))) return nullptr;
    return openLayoutTable(*layout, mode) ? std::move(layout) : nullptr;
}

// The name is checked before the specification is read, so a refused `_openw` has not yet touched
// a file. Only the kind Table is refused: a variable of another kind, an alias included, goes on
// to assignObject.
[[nodiscard]] Action openDataFileVariable(InterpreterContext& context, OpenMode mode) {
    Variables& variables = context.variables;
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    const Variable* existing = variables.findVariableOrInsertPoint(*name);
    if (existing && existing->kind == VariableKind::Table) return fail(Error::TableAlreadyOpen);
    auto layout = readAndOpenTable(context, mode);
    if (!layout) return Action::Failed;

    // Taken now because the layout is moved into the variable further down.
    const RecordNumber count = layout->table->count();
    if (mode != OpenMode::Create) {
        // Filerr becomes the number of records behind the sorted part: 100 records with a sorted
        // prefix of 90 give 10. With an index the difference is 0, and a negative prefix is passed
        // on as -1. Create leaves Filerr as it was.
        const RecordNumber sorted = layout->index ? count : layout->table->sortedPrefix();
        variables.setNumber(SystemVariable::Filerr, sorted < 0 ? -1 : count - sorted);
    }
    variables.setNumber(SystemVariable::Strlen, count);
    auto opened = std::make_unique<DataFileVariable>(std::move(layout), mode);
    return variables.assignObject(*name, VariableKind::Table, std::move(opened)) ? Action::NextLine : Action::Failed;
}

/// The name of the memory file that holds the stretch of a file that a variable's table is read from.
std::string stretchName(const Variable& variable, const RelationDefinition& definition) {
    // The name depends only on the variable's name and the definition, so a second `_connect` on
    // the same variable arrives at the same memory file, and `_close` can compare it with the name
    // of the open table.
    return completeTableName(std::string(kVirtualPrefix) + "connect-" + std::string(variable.symbol->name), definition);
}

/// A start or length of a stretch; -1, which is 0xFFFFFFFF in 32 bits, is let through as the mark of a packed one.
std::optional<std::int64_t> readStretchNumber(InterpreterContext& context) {
    // Start and length share this check, so -1 passes for a start too; openStretch refuses it
    // there. Values below -1 raise the error here.
    constexpr std::int64_t kPackedMark = -1;
    context.line.accept(',');
    const auto number = evalIntExpression(context);
    if (!number) return std::nullopt;
    if (number->value >= kPackedMark) return number->value;
    raiseRuntimeError(Error::BadNumber);
    return std::nullopt;
}

/// The length that names a packed stretch: a header of 12 bytes (the packed and the unpacked size at 4 and 8, low byte
/// first) and a zlib stream behind it.
constexpr std::uint64_t kPackedStretch = 0xFFFFFFFF;
constexpr std::uint64_t kPackedHeader = 12;

// Goes from the highest byte down to the lowest: the bytes 10 27 00 00 (hex) give 0x2710, which is
// 10000. The caller must make sure that four bytes follow `at`. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended into the word.
std::uint32_t littleEndianWord(std::string_view bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 4; i-- > 0;) word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    return word;
}

/// The bytes of the stretch, unpacked when its length names a packed one. Nothing after a reported error.
std::optional<std::string> readStretch(FileBlock& file, std::string_view name, std::uint64_t start,
                                       std::uint64_t length) {
    if (length != kPackedStretch) {
        auto bytes = files::readBytes(file, start, length);
        // A stretch that runs past the end of the file is an error, not a shorter table. An empty
        // optional from readBytes is handed on without a further report.
        if (bytes && bytes->size() < length) {
            reportFileErrorByName(name, Error::ReadFailed);
            return std::nullopt;
        }
        return bytes;
    }
    const auto header = files::readBytes(file, start, kPackedHeader);
    if (!header) return std::nullopt;
    // With a start of 1000 the header takes the bytes 1000 to 1011 and the stream begins at 1012.
    // A header cut short leaves `packed` empty and so ends in the shared error below, without
    // reading words that are not there.
    const auto packed = header->size() == kPackedHeader
                            ? files::readBytes(file, start + kPackedHeader, littleEndianWord(*header, 4))
                            : std::nullopt;
    const std::uint32_t unpackedSize = header->size() == kPackedHeader ? littleEndianWord(*header, 8) : 0;
    auto unpacked = packed ? inflateBuffer(*packed, unpackedSize) : std::nullopt;
    // The unpacked size must match the header exactly; a stream that yields fewer or more bytes is
    // rejected as a whole.
    if (!unpacked || unpacked->size() != unpackedSize) {
        reportFileErrorByName(name, Error::ReadFailed);
        return std::nullopt;
    }
    return unpacked;
}

/// _connect table file, start, length: the table is read from that stretch of a file that holds it whole (as a
/// container does), through the definition that it was opened with, and cannot be written. The length 0xFFFFFFFF
/// names a packed stretch, which is unpacked first.
Action openStretch(InterpreterContext& context, const TableArgument& argument) {
    const auto name = readFileName(context);
    // Each argument is read only if the one before it succeeded, so testing the length alone
    // covers all three.
    const auto start = name ? readStretchNumber(context) : std::nullopt;
    const auto length = start ? readStretchNumber(context) : std::nullopt;
    if (!length) return Action::Failed;
    FileBlock file;
    if (!files::openForReading(file, *name)) {
        reportFileErrorByName(*name, Error::FileNotFound);
        return Action::Failed;
    }
    if (*start < 0) {
        raiseRuntimeError(Error::BadNumber);
        return Action::Failed;
    }
    // A length of -1 is turned into the 64-bit value 4294967295 that readStretch compares with;
    // casting -1 directly would give a far larger number and miss the mark.
    const std::uint64_t bytesToRead = *length < 0 ? kPackedStretch : static_cast<std::uint64_t>(*length);
    const auto bytes = readStretch(file, *name, static_cast<std::uint64_t>(*start), bytesToRead);
    // The close comes first in the condition, so the file is closed whether or not the bytes were
    // read. Up to this point a failure leaves the variable's current table in place.
    if (!closeDataFile(file) || !bytes) return Action::Failed;

    DataFile& data = argument.file;
    const std::string stretch = stretchName(argument.variable, *data.layout->definition);
    // The lock is released while the old table still exists. The table is then dropped before the
    // write, since after an earlier `_connect` it may be reading the very memory file that is
    // about to be written.
    data.unlock();
    data.layout->table.reset();
    if (!writeWholeFile(stretch, *bytes)) return Action::Failed;
    // The definition belongs to the layout and outlives the old table, so the new one is opened
    // through the same definition.
    data.layout->table = openTable(stretch, data.layout->definition, OpenMode::Read);
    if (!data.layout->table) {
        discardWorkFile(stretch);
        return Action::Failed;
    }
    // Index, search state and found records described the previous table; kept, they would point
    // at records of a table that is gone.
    data.layout->index.reset();
    data.mode = OpenMode::Read;
    data.keyed = data.recordWaits = false;
    data.foundRecords.reset();
    context.variables.setNumber(SystemVariable::Strlen, data.table().count());
    return Action::NextLine;
}

// The table's name is copied before finish(), and a memory file is discarded only afterwards. The
// variables go last, because `file` refers to data that they hold.
[[nodiscard]] Action closeDataFileVariable(InterpreterContext& context, const TableArgument& argument) {
    DataFile& file = argument.file;
    file.unlock();
    const std::string name = file.table().name();
    const bool finished = file.table().finish();
    if (name == stretchName(argument.variable, *file.layout->definition)) discardWorkFile(name);
    // Eof reports a failed finish, but only for a table that could be written; after reading, the
    // flag keeps its value.
    if (file.mode != OpenMode::Read) context.variables.setFlag(SystemVariable::Eof, !finished);
    // Closing through an alias also removes the variable that owns the table, then the alias
    // itself.
    if (Variable* owner = argument.data.owner()) context.variables.remove(*owner);
    context.variables.remove(argument.variable);
    return Action::Continue;
}

/// .setr alias table
[[nodiscard]] Action makeAlias(InterpreterContext& context) {
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    // The separator may be a comma, an equals sign or missing.
    if (!context.line.accept(',')) context.line.accept('=');
    const auto named = readTableArgument(context);
    if (!named) return Action::Failed;
    // An alias of an alias is resolved to the owner: if B stands for A, then `.setr C B` ties C to
    // A, so no chains of aliases arise.
    Variable& owner = named->data.owner() ? *named->data.owner() : named->variable;
    auto alias = std::make_unique<DataFileVariable>(*owner.symbol, *asDataFileVariable(owner));
    return continueIf(context.variables.assignObject(*name, VariableKind::Record, std::move(alias)));
}

// ---- Looking at a record and its definition

enum class Heading { TableName, None };

/// Answers the number of lines. An enciphered table shows nothing.
int listRecord(const TableArgument& argument, Heading heading, const ScreenSettings& screen) {
    constexpr std::size_t kNameLength = 8;

    int lines = 0;
    const OutputRoutine output = channelOutput(channel::kScreen);
    // Lines are counted as OutputLine hands them over, so the count includes breaks that it makes
    // itself.
    OutputLine line(
        [&](std::string_view text, LineBreak how) {
            output(text, how);
            ++lines;
        },
        windowLineStyle(channel::kScreen, screen));
    // The linked tables share one record buffer; each layout's fields begin at its own shift, so
    // the view is cut there before the fields are read.
    for (const Layout* layout = argument.file.layout.get(); layout; layout = layout->next.get()) {
        if (layout->table && layout->table->isEnciphered()) continue;
        const RecordView record = RecordView(argument.record()).subspan(layout->shift);
        // Longer names are cut to 8 characters: "customers" is shown as "customer".
        if (heading == Heading::TableName) line.append(layout->definition->name.substr(0, kNameLength) + '\r');
        listTrailerFields(line, *layout->definition, record);
        forEachField(line, *layout->definition, record);
    }
    return lines;
}

[[nodiscard]] Action listOnScreen(InterpreterContext& context, const TableArgument& argument) {
    listRecord(argument, Heading::TableName, context.settings().screen);
    return Action::Continue;
}

/// The number behind the variable is the colour of the frame; 0 keeps that of the current window.
[[nodiscard]] Action listInFrame(InterpreterContext& context, const TableArgument& argument) {
    const auto colour = evalIntExpression(context);
    if (!colour) return Action::Failed;
    const auto attribute = static_cast<CellAttribute>(colour->value != 0 ? attrFromLangCode(colour->value)
                                                                         : currentTextWindow().style.text);
    if (!showTextWindow({.area = textWindow(0).edges.rect(),
                         .attribute = attribute,
                         .frameAttribute = attribute,
                         .title = argument.definition().name})) {
        return Action::Failed;
    }
    // Set up only once the window is open, so a failed showTextWindow closes nothing, while later
    // exits do close it, after the prompt has been answered.
    const OnExit close([] { closeWindow(); });
    // The program gets the number of lines listed in Strlen and the number of the definition's own
    // items in Filerr. The heading is left out because the frame's title already carries the
    // table's name.
    context.variables.setNumber(SystemVariable::Strlen, listRecord(argument, Heading::None, context.settings().screen));
    context.variables.setNumber(SystemVariable::Filerr, std::ssize(argument.definition().ownItems()));
    std::ignore = pressEnterPrompt();  // any answer goes on
    return Action::Continue;
}

/// A place counted from 1; anything lower counts as 1.
std::optional<std::size_t> readPlace(InterpreterContext& context) {
    context.line.accept(',');
    const auto number = evalIntExpression(context);
    // The result counts from 0: 3 gives 2, while 0 and -5 both give 0. The limit is applied before
    // the subtraction, so no negative number reaches the unsigned type.
    return number ? std::optional<std::size_t>(std::max(number->value, 1) - 1) : std::nullopt;
}

// Without a text the target is emptied and Eof is set, yet the statement succeeds. A program can
// thus count n upwards until Eof. The flag is set before the text is moved away.
[[nodiscard]] Action assignOrEnd(InterpreterContext& context, const VariableReference& target,
                                 std::optional<std::string> text) {
    context.variables.setFlag(SystemVariable::Eof, !text);
    return continueIf(assignVariable(context, target, std::move(text).value_or("")));
}

/// _getattrib table variable, n
[[nodiscard]] Action getItemName(InterpreterContext& context, const TableArgument& argument) {
    context.line.accept(',');
    const auto target = parseNameArgument(context);
    const auto place = target ? readPlace(context) : std::nullopt;
    if (!place) return Action::Failed;
    const RelationDefinition& definition = argument.definition();
    // The limit is the number of own items, though the name is then taken from `items`; the own
    // items must therefore stand at its front.
    if (*place >= definition.ownItems().size()) return assignOrEnd(context, *target, std::nullopt);
    std::string name = definition.items[*place].name;
    // Pads but never cuts: with a width of 10, "City" gets six blanks and a name of 12 characters
    // stays whole. Grouped definitions give the bare name.
    if (!definition.grouped) name.resize(std::max<std::size_t>(name.size(), definition.nameWidth), ' ');
    return assignOrEnd(context, *target, std::move(name));
}

/// _getlibrary table variable, n, m
[[nodiscard]] Action getListedValue(InterpreterContext& context, const TableArgument& argument) {
    constexpr int kCodeWidth = 5;

    context.line.accept(',');
    const auto target = parseNameArgument(context);
    const auto place = target ? readPlace(context) : std::nullopt;
    const auto entryPlace = place ? readPlace(context) : std::nullopt;
    if (!entryPlace) return Action::Failed;
    const auto items = argument.definition().ownItems();
    if (*place >= items.size()) return assignOrEnd(context, *target, std::nullopt);
    const ItemDescriptor& item = items[*place];
    // A wrong item type is an error of the program, whereas a place past the end, or an item
    // without a value list, merely sets Eof.
    if (item.type != ItemType::CodeList) return fail(Error::ValueListItemExpected);
    if (!item.values || *entryPlace >= item.values->entries.size()) return assignOrEnd(context, *target, std::nullopt);
    const ValueList::Entry& entry = item.values->entries[*entryPlace];
    // The entry is stored in the code page of its item and must be converted before it joins the
    // program's own text.
    const std::string text = encodeTextCodePage(entry.text, codePageOf(item.codePage), internalCodePage());
    return assignOrEnd(context, *target, intToDec(entry.code, kCodeWidth) + ' ' + text);
}

/// _savetag table file: the records that are still to come of a list of found ones, behind a line with its kind.
[[nodiscard]] Action saveFoundRecords(InterpreterContext& context, const TableArgument& argument) {
    const auto name = readFileName(context);
    if (!name) return Action::Failed;
    // Exstat starts at 0 and becomes 1 only after the last write and the close have succeeded.
    // Without a list no file is created. A failed write still returns Continue, so the program has
    // to look at Exstat.
    context.variables.setNumber(SystemVariable::Exstat, 0);
    if (!argument.file.foundRecords) return Action::Continue;
    FileBlock file;
    bool written = files::create(file, *name) && files::writeText(file, "0");
    for (const RecordNumber number : *argument.file.foundRecords) {
        // After the first failure the short circuit skips the remaining writes.
        written = written && files::writeText(file, std::to_string(number));
    }
    if (written && closeDataFile(file)) context.variables.setNumber(SystemVariable::Exstat, 1);
    return Action::Continue;
}

}  // namespace

void registerDataFileStatements(StatementRegistry& statements) {
    const auto opener = [](OpenMode mode) {
        // The mode is captured by value because the registered handler outlives this call.
        return [mode](InterpreterContext& context) { return openDataFileVariable(context, mode); };
    };
    statements.add("_openr", opener(OpenMode::Read));
    statements.add("_openw", opener(OpenMode::Create));
    statements.add("_openrw", opener(OpenMode::Update));
    // onTable supplies the TableArgument that these handlers take; the openers and `.setr` are
    // added directly and read their variable names themselves.
    statements.add("_close", onTable(closeDataFileVariable));
    statements.add("_connect", onTable(openStretch));
    statements.add(".setr", makeAlias);
    statements.add("_list", onTable(listOnScreen));
    statements.add("_slist", onTable(listInFrame));
    statements.add("_getattrib", onTable(getItemName));
    statements.add("_getlibrary", onTable(getListedValue));
    statements.add("_savetag", onTable(saveFoundRecords));

    // The other groups of statements are added from here, so a caller needs just this one
    // function.
    registerRecordStatements(statements);
    registerBigTextStatements(statements);
    registerOdbcStatements(statements);
    registerModeStatements(statements);
    registerFormStatements(statements);
}

}  // namespace tuvak::inline commands
