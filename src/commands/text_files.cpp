#include "commands/text_files.h"

#include "commands/file_slots.h"
#include "interp/expressions.h"
#include "interp/program/program_reader.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/station.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "utilities/threads/thread_script.h"

namespace tuvak::inline commands {
namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

/// What $filerr says of a file that was looked for.
enum class Presence { Missing = 0, Opened = 1, Locked = 2 };

struct NamedSlot {
    int number;
    FileSlot& slot;
    std::string name;
};

std::optional<std::string> scanFileName(InterpreterContext& context) {
    StatementLine& line = context.line;
    if (isQuote(line.skipBlanks())) return scanQuotedRun(context, line.nextChar());
    const std::size_t start = line.position();
    for (int c = line.peek(); c > ' ' && c != ',' && c != ';'; c = line.peek()) line.nextChar();
    return context.aborted() ? std::nullopt : std::optional(std::string(line.since(start)));
}

/// Reads "[#slot] name". A slot that is in use is the error `whenInUse`.
std::optional<NamedSlot> scanFreeSlot(InterpreterContext& context, Error whenInUse) {
    const std::optional<int> number = readSlotNumber(context);
    context.line.accept(',');
    std::optional<std::string> name = number ? scanFileName(context) : std::nullopt;
    if (!name) return std::nullopt;
    FileSlot& slot = fileSlot(*number);
    if (slot.file.isOpen()) {
        reportFileError(slot.file, whenInUse);
        return std::nullopt;
    }
    slot = {};
    return NamedSlot{*number, slot, std::move(*name)};
}

/// The slot that the statement names, which must be open; null after an error.
FileSlot* scanOpenSlot(InterpreterContext& context, bool forTextOutput) {
    const std::optional<int> number = readSlotNumber(context);
    if (!number) return nullptr;
    FileSlot& slot = fileSlot(*number);
    if (slot.file.isOpen() && (slot.textOutput || !forTextOutput)) return &slot;
    fail(Error::TextFileNotOpen);
    return nullptr;
}

enum class Opening { Create, Append };

StatementHandler openingForWriting(Opening opening, TextEncoding encoding) {
    return [=](InterpreterContext& context) {
        const std::optional<NamedSlot> target = scanFreeSlot(context, Error::FileSlotInUse);
        if (!target) return Action::Failed;
        FileBlock& file = target->slot.file;
        const bool opened = opening == Opening::Append
                                ? files::openForAppend(file, target->name, Error::CannotOpenFile, encoding)
                                : files::create(file, target->name, Error::CannotOpenFile);
        if (!opened) return Action::Failed;

        target->slot.textOutput = true;
        if (encoding != TextEncoding::Bytes) file.setEncoding(encoding);
        if (opening == Opening::Append) {
            context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(file.position()));
        }
        return continueIf(encoding != TextEncoding::Utf16 || file.position() > 0 || files::write(file, kUtf16Mark));
    };
}

/// Leaves the outcome of an open in $filerr. The numbers that may follow matter only to the thread manager.
[[nodiscard]] Action finishOpening(InterpreterContext& context, Presence presence) {
    context.variables.setNumber(SystemVariable::Filerr, static_cast<int>(presence));
    while (!context.aborted() && context.line.accept(',')) leaveToRunState(evalIntExpression(context));
    return Action::Continue;
}

StatementHandler openingForReading(TextEncoding encoding) {
    return [=](InterpreterContext& context) {
        const std::optional<NamedSlot> source = scanFreeSlot(context, Error::CannotOpenFile);
        if (!source) return Action::Failed;
        FileBlock& file = source->slot.file;
        // The text of a compiled program is not for reading.
        if (!files::openText(file, source->name) || file.accessCode() == context.settings().files.openToAllCode) {
            leaveToRunState(closeFileSlot(source->slot));
            reportFileErrorByName(source->name, Error::CannotOpenFile);
            return Action::Failed;
        }
        if (encoding != TextEncoding::Bytes) file.setEncoding(encoding);  // else a byte-order mark decides
        context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(file.end()));
        return finishOpening(context, Presence::Opened);
    };
}

/// Opens a file for reading without waiting for it, and tells how it went.
Presence probe(FileBlock& file, std::string_view name) {
    if (openSharedName(file, name, Access::Read, Share::All, Retry::No)) return Presence::Opened;
    const bool locked = lastFileWasLocked();
    return locked || fileAttributes(name) ? Presence::Locked : Presence::Missing;
}

/// Inside a thread block the test is a step of the script, and its numbers say how many jobs to leave out.
[[nodiscard]] Action spoolFileTest(InterpreterContext& context, const std::string& name) {
    SkipByFile test{name, {}};
    std::string text = ".testfile " + name;
    while (context.line.accept(',')) {
        const std::optional<IntArgument> count = evalIntExpression(context);
        if (!count) return Action::Failed;
        test.counts.push_back(count->value);
        text += ',' + std::to_string(count->value);
    }
    addToThreadScript({text + "\r\n", std::move(test)});
    return Action::Continue;
}

[[nodiscard]] Action testFile(InterpreterContext& context) {
    const std::optional<std::string> name = scanFileName(context);
    if (!name) return Action::Failed;
    if (threadScriptIsOpen()) return spoolFileTest(context, *name);
    FileBlock file;
    const Presence presence = probe(file, *name);
    context.variables.setNumber(SystemVariable::Exstat, fileAttributes(*name).value_or(-1));
    return finishOpening(context, presence);
}

/// The end of the file is an empty text and $eof; only reading on after that is an error.
[[nodiscard]] bool readLineInto(InterpreterContext& context, FileSlot& slot, const VariableReference& target) {
    const std::uint64_t start = slot.file.position();
    std::string line;
    const bool read = readSourceLine(slot.file, line, kMaxTextLength);
    if (!read && !context.aborted() && ++slot.readsAtEnd > 1) reportFileError(slot.file, Error::ReadPastEnd);
    if (context.aborted()) return false;
    if (!read) line.clear();

    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Strlen, read ? std::ssize(line) : -1);
    variables.setNumber(SystemVariable::Exstat, static_cast<std::int64_t>(start));
    variables.setFlag(SystemVariable::Eof, !read);
    return assignVariable(context, target, std::move(line));
}

/// .openl [#slot] name, variable: opens a file that may be missing, and reads its first line.
[[nodiscard]] Action openAndRead(InterpreterContext& context) {
    const std::optional<NamedSlot> source = scanFreeSlot(context, Error::CannotOpenFile);
    context.line.accept(',');
    const std::optional<VariableReference> target = source ? parseNameArgument(context) : std::nullopt;
    if (!target) return Action::Failed;

    FileSlot& slot = source->slot;
    Presence presence = probe(slot.file, source->name);
    if (presence == Presence::Opened && (!files::openText(slot.file, source->name) ||
                                         slot.file.accessCode() == context.settings().files.openToAllCode)) {
        leaveToRunState(closeFileSlot(slot));
        presence = Presence::Locked;
    }
    if (presence == Presence::Opened && !readLineInto(context, slot, *target)) return Action::Failed;
    context.variables.setNumber(SystemVariable::Exstat, source->number);
    return finishOpening(context, presence);
}

Action readLine(InterpreterContext& context) {
    if (matchWordAtCursor(context, "$key") || matchWordAtCursor(context, "<key>")) return readKey(context);
    FileSlot* slot = scanOpenSlot(context, false);
    context.line.accept(',');
    const std::optional<VariableReference> target = slot ? parseNameArgument(context) : std::nullopt;
    return continueIf(target && readLineInto(context, *slot, *target));
}

[[nodiscard]] Action writeDataLine(InterpreterContext& context) {
    FileSlot* slot = scanOpenSlot(context, true);
    const std::optional<StringArgument> text = slot ? scanStringArg(context, 0, AtSign::Quotes) : std::nullopt;
    return continueIf(text && files::writeText(slot->file, text->text));
}

/// .datax: quotes, blanks and semicolons are all part of the line.
[[nodiscard]] Action writeRestOfLine(InterpreterContext& context) {
    StatementLine& line = context.line;
    if (line.peek() == ' ') line.nextChar();
    FileSlot* slot = scanOpenSlot(context, true);
    line.prescanStatement();
    return slot && !context.aborted() && files::writeText(slot->file, line.rest()) ? Action::NextLine : Action::Failed;
}

/// .write: appends a text without a line end, also to a file that other stations append to.
[[nodiscard]] Action appendText(InterpreterContext& context) {
    FileSlot* slot = scanOpenSlot(context, false);
    const std::optional<StringArgument> text = slot ? scanStringArg(context) : std::nullopt;
    if (!text) return Action::Failed;
    FileBlock& file = slot->file;
    if (!file.isWritable()) return fail(Error::TextFileNotOpen);
    if (slot->textOutput) return continueIf(files::writeText(file, text->text, LineEnd::Omit));

    // The range behind the end can only be had by one; another station may have moved the end in the meantime.
    for (;;) {
        file.setPosition(files::size(file));
        const RangeLock lock(file, file.position(), text->text.size() + 1, Retry::WhileLocked);
        if (!lock) return fail(Error::LockViolation);
        if (file.position() != files::size(file)) continue;
        return continueIf(files::writeText(file, text->text, LineEnd::Omit));
    }
}

/// .startnet name: opens the file once a second from now on, which keeps an idle network connection alive.
[[nodiscard]] Action keepConnectionAlive(InterpreterContext& context) {
    const std::optional<std::string> name = scanFileName(context);
    if (name) startFileKeepAlive(*name);
    return continueIf(name.has_value());
}

[[nodiscard]] Action closeFile(InterpreterContext& context) {
    const std::optional<int> number = readSlotNumber(context);
    if (!number || !closeFileSlot(fileSlot(*number))) return Action::Failed;
    return Action::Continue;
}

}  // namespace

Action readKey(InterpreterContext& context) {
    const KeyCode code = getKey();
    context.variables.setNumber(SystemVariable::Strlen, code);
    context.variables.setText(SystemVariable::Key, std::string(1, static_cast<char>(code)));
    return Action::Continue;
}

Action copyDataBlock(InterpreterContext& context) {
    constexpr Keyword kClose = keywordNamed(".close");
    FileSlot* slot = scanOpenSlot(context, true);
    if (!slot) return Action::Failed;
    while (ProgramLine* line = readProgramLine(context)) {
        if (closesRawBlock(RawBlock::Data, line->text)) {
            return line->keyword != kClose || closeFileSlot(*slot) ? Action::NextLine : Action::Failed;
        }
        if (line->text.starts_with(".;")) continue;
        context.line.load(line->text);
        context.line.prescanStatement();
        if (context.aborted() || !files::writeText(slot->file, context.line.text())) return Action::Failed;
    }
    return Action::NextLine;
}

void registerTextFileStatements(StatementRegistry& statements) {
    using enum TextEncoding;
    statements.add(".open", openingForWriting(Opening::Create, Bytes));
    statements.add(".open8", openingForWriting(Opening::Create, Utf8));
    statements.add(".open16", openingForWriting(Opening::Create, Utf16));
    statements.add(".opena", openingForWriting(Opening::Append, Bytes));
    statements.add(".opena8", openingForWriting(Opening::Append, Utf8));
    statements.add(".opena16", openingForWriting(Opening::Append, Utf16));
    statements.add(".openr", openingForReading(Bytes));
    statements.add(".openr8", openingForReading(Utf8));
    statements.add(".openr16", openingForReading(Utf16));
    statements.add(".openl", openAndRead);
    statements.add(".testfile", testFile);
    statements.add(".read", readLine);
    statements.add(".data", writeDataLine);
    statements.add(".datax", writeRestOfLine);
    statements.add(".write", appendText);
    statements.add(".edt", copyDataBlock);
    statements.add(".close", closeFile);
    statements.add(".startnet", keepConnectionAlive);
    resetRegistry().add([](InterpreterContext&) { closeAllFileSlots(); });
}

}  // namespace tuvak::inline commands
