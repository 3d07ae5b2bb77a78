/*
 * Carries out the statements that work on the bytes of files: opening, reading, writing, copying,
 * comparing, searching, dumping and exchange with the serial port. Most of them run through
 * `onFile` and `withFile`, which turn the first operand into a `FileBlock`, either the open file
 * of a slot or a working copy of a memory-file variable, and run the statement on it. Operands are
 * scanned from the line as they are needed, so the order of the scan calls is the syntax of the
 * statement. An error while scanning shows in `aborted()`, which must be tested before a file is
 * changed. Results reach the program through system variables.
 */
#include "commands/binary_files.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

#include "comm/serial_ports.h"
#include "commands/binary_items.h"
#include "commands/file_slots.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "interp/variable_objects.h"
#include "runtime/bytes.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_ranges.h"
#include "runtime/run_state.h"
#include "screen/channels.h"

namespace tuvak::inline commands {
namespace {

/// In place of a position: where the file stands.
constexpr std::int64_t kCurrentPosition = -1;

// For failures found by the statement itself, such as a slot in use or a read that came out short.
// The status is noted before the error is reported.
[[nodiscard]] Action failOn(const FileBlock& file, Error error) {
    noteFileStatus(FileStatus::Ok);
    reportFileError(file, error);
    return Action::Failed;
}

/// The memory-file variable whose name stands at the scan position, which then moves behind it.
MemoryFile* scanMemoryFile(InterpreterContext& context) {
    if (!isAsciiLetter(context.line.skipBlanks())) return nullptr;
    const std::size_t start = context.line.position();
    const std::optional<std::string> name = scanIdentifier(context);
    const Variable* variable = name ? context.variables.findVariable(*name) : nullptr;
    MemoryFile* file = variable ? variable->objectAs<MemoryFile>() : nullptr;
    // The name was something else, perhaps the start of an expression for a slot number, so the
    // scan goes back for `readSlotNumber` to read it.
    if (!file) context.line.seek(start);
    return file;
}

using FileStatement = std::function<Action(InterpreterContext&, FileBlock&)>;

/// Reads the file that a statement works on, the number of a slot or a memory-file variable, and runs the rest on it.
[[nodiscard]] Action withFile(InterpreterContext& context, const FileStatement& rest) {
    if (MemoryFile* variable = scanMemoryFile(context)) {
        FileBlock copy;
        if (!files::openMemory(copy, variable->bytes)) return Action::Failed;
        copy.setPosition(variable->position);
        context.line.accept(',');
        // With one variable as both operands of `.bmove`, the inner call stores the changed target
        // first. The outer copy, which was only read, still equals `before` and so leaves that
        // result alone.
        const std::string before = variable->bytes;
        const Action action = rest(context, copy);
        // The same variable may be both operands; the one that was only read must not undo the other.
        if (memHeadBytes(copy.memoryHead()) != before) variable->bytes = memHeadBytes(copy.memoryHead());
        // Kept within the bytes, since the statement may have shortened the file or moved past its
        // end. It is stored even when the statement failed.
        variable->position = std::min<std::uint64_t>(copy.position(), variable->bytes.size());
        return action;
    }
    // Not a memory file, so the operand must be a slot number. The statement then works on the
    // slot's own file, and its changes and position stay there.
    const std::optional<int> number = readSlotNumber(context);
    if (!number) return Action::Failed;
    context.line.accept(',');
    FileBlock& file = fileSlot(*number).file;
    return file.isOpen() ? rest(context, file) : fail(Error::TextFileNotOpen);
}

StatementHandler onFile(FileStatement statement) {
    // The statement is captured by value, because the handler lives on in the registry after this
    // call.
    return [=](InterpreterContext& context) { return withFile(context, statement); };
}

/// A position or a length; -1 gives `standIn`. After an error, which aborted() tells, it is 0.
std::uint64_t scanOffset(InterpreterContext& context, std::uint64_t standIn) {
    // Once an error stands nothing more is evaluated, so several offsets can be scanned in a row
    // and `aborted()` tested once after them.
    const std::optional<NumericValue> value = context.aborted() ? std::nullopt : evalNumericArgument(context);
    const std::int64_t offset = value ? number::toInt64(*value) : 0;
    // -1 is the lowest value allowed. From -2 down the result is 0, which is also a valid offset,
    // so the caller has to ask `aborted()`.
    if (offset < kCurrentPosition) fail(Error::BadRange);
    return offset == kCurrentPosition ? standIn : static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0));
}

ByteRange scanRange(InterpreterContext& context, FileBlock& file) {
    const std::uint64_t offset = scanOffset(context, file.position());
    const std::uint64_t size = files::size(file);
    // A length of -1 is the rest of the file: 70 for a size of 100 and an offset of 30. The `min`
    // gives 0 for an offset past the end, where the unsigned difference would wrap around.
    return {offset, scanOffset(context, size - std::min(size, offset))};
}

void setStrlen(InterpreterContext& context, std::uint64_t value) {
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(value));
}

// `Read` and `Update` open through the same call and differ in the access they ask for; `Create`
// takes another way and marks the slot for text output.
enum class Opening { Read, Create, Update };

// Builds the handler for one way of opening. On success `$strlen` holds the end of the file, which
// is its size.
StatementHandler opening(Opening how) {
    return [=](InterpreterContext& context) {
        const std::optional<int> number = readSlotNumber(context);
        context.line.accept(',');
        const std::optional<StringArgument> name = number ? scanStringArg(context) : std::nullopt;
        if (!name) return Action::Failed;
        FileSlot& slot = fileSlot(*number);
        // Tested before the slot is reset, for the reset would drop a file that is still open.
        if (slot.file.isOpen()) return failOn(slot.file, Error::FileSlotInUse);
        // Clears what an earlier use has left in the slot.
        slot = {};
        const Access access = how == Opening::Read ? Access::Read : Access::ReadWrite;
        if (!(how == Opening::Create ? openFileRetry(slot.file, name->text)
                                     : openSharedName(slot.file, name->text, access, Share::All))) {
            // An empty name has nothing to show in the message, so "?" stands in for it.
            reportFileErrorByName(name->text.empty() ? "?" : lastFileName(), Error::CannotOpenFile);
            return Action::Failed;
        }
        slot.textOutput = how == Opening::Create;
        setStrlen(context, slot.file.end());
        return Action::Continue;
    };
}

[[nodiscard]] Action closeFile(InterpreterContext& context) {
    // A memory-file variable holds no open file between statements, as `withFile` works on a copy,
    // so there is nothing to close.
    if (scanMemoryFile(context)) return Action::Continue;
    const std::optional<int> number = readSlotNumber(context);
    return continueIf(number && closeFileSlot(fileSlot(*number)));
}

/// .bread file, position[, items]: only a text may be cut short by the end of the file.
[[nodiscard]] Action readItems(InterpreterContext& context, FileBlock& file) {
    const std::uint64_t position = scanOffset(context, file.position());
    if (context.aborted()) return Action::Failed;
    file.setPosition(position);
    // Without items the statement just moves and reports the position: with -1 as position,
    // `$strlen` tells where the file stands.
    if (!moreBinaryItems(context)) setStrlen(context, position);
    while (moreBinaryItems(context)) {
        const std::optional<BinaryItem> item = scanBinaryItem(context);
        // Items are read and stored one by one, so those before a faulty one keep their new
        // values.
        const auto bytes = item ? files::readBytes(file, file.position(), item->length) : std::nullopt;
        if (!bytes) return Action::Failed;
        // Four bytes wanted with two left is an error for a number, while a text of four simply
        // receives two.
        if (bytes->size() < item->length && item->form != BinaryItem::Form::Text)
            return failOn(file, Error::ReadFailed);
        if (!storeBinaryItem(context, *item, *bytes)) return Action::Failed;
        // Moves by what was really read, which for a shortened text is less than the item's
        // length.
        file.advance(bytes->size());
    }
    return Action::Continue;
}

// Gives nothing after an earlier error, so a caller that uses the result needs no test of its own
// for the position scanned before.
std::optional<std::string> scanItemBytes(InterpreterContext& context) {
    const std::optional<BinaryItem> item = context.aborted() ? std::nullopt : scanBinaryItem(context);
    return item ? encodeBinaryItem(context, *item) : std::nullopt;
}

/// .bwrite file, position, items: a faulty item keeps all of them from being written.
[[nodiscard]] Action writeItems(InterpreterContext& context, FileBlock& file) {
    const std::uint64_t position = scanOffset(context, file.position());
    std::string bytes;
    while (moreBinaryItems(context)) bytes += scanItemBytes(context).value_or("");
    // Up to here only the line has been read, so a failed statement leaves both the file and its
    // position as they were.
    if (context.aborted()) return Action::Failed;
    file.setPosition(position);
    return continueIf(files::write(file, bytes));
}

/// .bset file, position, item: as many bytes as the item has, all like its first.
[[nodiscard]] Action fillBytes(InterpreterContext& context, FileBlock& file) {
    const std::uint64_t position = scanOffset(context, file.position());
    const std::optional<std::string> bytes = scanItemBytes(context);
    // The item's size gives the length and its first byte the filling: an item of the bytes 41 42
    // 43 writes 41 three times.
    return continueIf(bytes && files::fillRange(file, position, bytes->size(), (*bytes)[0]));
}

/// .bsize file, size
[[nodiscard]] Action setSize(InterpreterContext& context, FileBlock& file) {
    // A size of -1 cuts the file where it stands.
    const std::uint64_t size = scanOffset(context, file.position());
    return continueIf(!context.aborted() && files::truncate(file, size));
}

/// .bmove file, position, file, position, length
[[nodiscard]] Action moveBytes(InterpreterContext& context, FileBlock& source) {
    const std::uint64_t from = scanOffset(context, source.position());
    // `withFile` runs this function before it returns, so the references to `source` and `from`
    // stay valid.
    return context.aborted() ? Action::Failed : withFile(context, [&](InterpreterContext&, FileBlock& target) {
        const std::uint64_t targetSize = files::size(target);
        const std::uint64_t to = scanOffset(context, targetSize - std::min(targetSize, target.position()));
        const std::uint64_t sourceSize = files::size(source);
        // A length of -1 is what the source holds behind `from`: 30 for a size of 50 and a start
        // at 20.
        const std::uint64_t length = scanOffset(context, sourceSize - std::min(sourceSize, from));
        return continueIf(!context.aborted() && files::copyRange(source, target, from, to, length));
    });
}

/// .bcomp file, position, file, position, length: $strlen counts the equal bytes, and $eof tells of a difference.
[[nodiscard]] Action compareBytes(InterpreterContext& context, FileBlock& first) {
    const std::uint64_t offset = scanOffset(context, first.position());
    return context.aborted() ? Action::Failed : withFile(context, [&](InterpreterContext&, FileBlock& second) {
        // The position and length belong to the second file, so a length of -1 means the rest of
        // that one.
        const ByteRange range = scanRange(context, second);
        const auto equal =
            context.aborted() ? std::nullopt : compareFileRanges(first, second, offset, range.offset, range.length);
        if (!equal) return Action::Failed;
        setStrlen(context, *equal);
        // With a length of 10 and 7 equal bytes, `$strlen` is 7 and `$eof` is set; with all 10
        // equal it is cleared.
        context.variables.setFlag(SystemVariable::Eof, *equal < range.length);
        return Action::Continue;
    });
}

/// .bfind file, position, length, text: $strlen is where the text starts, or -1. A length of 0 is the rest of the file.
[[nodiscard]] Action findBytes(InterpreterContext& context, FileBlock& file) {
    ByteRange range = scanRange(context, file);
    // The largest number leaves the end of the file as the only limit of the search.
    if (range.length == 0) range.length = std::numeric_limits<std::uint64_t>::max();
    const std::optional<std::string> text = context.aborted() ? std::nullopt : expandTextArgument(context);
    if (!text) return Action::Failed;
    const std::optional<std::uint64_t> found = searchFileBlock(file, *text, range);
    // Not finding the text is no error. -1 is used because 0 is a valid place for a match.
    context.variables.setNumber(SystemVariable::Strlen, found ? static_cast<std::int64_t>(*found) : -1);
    return Action::Continue;
}

// How a dump line is built. Units of one byte are shown in hexadecimal with their characters
// beside them, larger ones as decimal numbers alone.
struct DumpLayout {
    std::size_t unitSize = 1;
    std::size_t unitsPerLine = 0;
    int hexadecimalDigits = 0;  ///< of the offset; 0 for a decimal one
};

std::string dumpedBytes(std::string_view bytes, std::size_t perLine) {
    constexpr char kSeparator = '\x13';
    constexpr char kUnprintable = '\xF6';
    std::string numbers;
    std::string characters;
    for (const char c : bytes) {
        // Where `char` is signed, bytes from 0x80 on would be negative and the test below would
        // take them for control characters.
        const auto code = static_cast<unsigned char>(c);
        numbers += fmt::format("{:02X}{} ", code, kSeparator);
        characters += code < ' ' || code == 0xFF ? kUnprintable : c;
    }
    // Fills a short last line so that its characters stand under those of the lines above: 7 bytes
    // of 10 get nine blanks.
    for (std::size_t missing = bytes.size(); missing < perLine; ++missing) numbers += "   ";
    return numbers + characters;
}

std::string dumpLine(std::uint64_t offset, std::string_view bytes, DumpLayout layout) {
    // The number of digits is itself an argument of the format: 255 with six digits gives
    // "0000FF".
    std::string line = layout.hexadecimalDigits > 0 ? fmt::format("{:0{}X} ", offset, layout.hexadecimalDigits)
                                                    : fmt::format("{:06} ", offset);
    if (layout.unitSize == 1) return line + dumpedBytes(bytes, layout.unitsPerLine);
    // Bytes that do not fill a whole unit are not shown: five bytes in units of two give two
    // numbers.
    for (ByteReader words(bytes); words.remaining() >= layout.unitSize;) {
        // The widths fit the largest values: "-32768" takes six places and "4294967295" ten. The
        // sign counts, so -5 becomes "-00005".
        line += layout.unitSize == 2 ? fmt::format("{:06} ", words.i16()) : fmt::format("{:010} ", words.u32());
    }
    // Drops the blank behind the last number. The offset has put one there even if no unit
    // followed.
    line.pop_back();
    return line;
}

/// .bshow file, position, count
StatementHandler dumping(DumpLayout layout) {
    return onFile([=](InterpreterContext& context, FileBlock& file) {
        // The second number counts units, not bytes. A length of -1 gives the bytes left, which is
        // more than enough for larger units; the loop then stops at the end of the file.
        auto [offset, units] = scanRange(context, file);
        while (units > 0 && !context.aborted()) {
            // Splits the units into lines: 25 with ten per line give 10, 10 and 5.
            const std::uint64_t count = std::min<std::uint64_t>(units, layout.unitsPerLine);
            const std::string bytes = files::readBytes(file, offset, count * layout.unitSize).value_or("");
            // An empty read means the end of the file. This and a failed write end the dump
            // without an error of the statement.
            if (bytes.empty() || writeLineToChannel(unsilenced(channel::kScreen), dumpLine(offset, bytes, layout)) ==
                                     WriteResult::Failed)
                break;
            offset += bytes.size();
            units -= count;
        }
        return Action::Continue;
    });
}

/// Programs get no access to the sectors of a disk.
/// .bfilecom file, position, length: the byte range goes to the serial port.
[[nodiscard]] Action sendToPort(InterpreterContext& context, FileBlock& file) {
    // `$strlen` receives the number of bytes sent, and only after the port has taken them.
    const ByteRange range = scanRange(context, file);
    const auto bytes = context.aborted() ? std::nullopt : files::readBytes(file, range.offset, range.length);
    if (!bytes) return Action::Failed;
    if (!comWrite(*bytes)) return fail(Error::WriteFailed);
    setStrlen(context, bytes->size());
    context.variables.setNumber(SystemVariable::Filerr, kNeutralSerialStatus);
    return Action::Continue;
}

/// .bcomfile file, position, length: what the serial port gives within its time-out goes to the file.
[[nodiscard]] Action receiveFromPort(InterpreterContext& context, FileBlock& file) {
    const std::uint64_t position = scanOffset(context, file.position());
    // The port has no size to derive a rest from, so a length of -1 asks for 0 bytes.
    const std::uint64_t length = scanOffset(context, 0);
    if (context.aborted()) return Action::Failed;
    const auto bytes = comRead(length);
    // No result at all is an error, but fewer bytes than asked for are not; `$strlen` then tells
    // how many came.
    if (!bytes) return fail(Error::TextFileNotOpen);
    if (!files::writeAt(file, *bytes, position)) return Action::Failed;
    setStrlen(context, bytes->size());
    context.variables.setNumber(SystemVariable::Filerr, kNeutralSerialStatus);
    return Action::Continue;
}

// Refuses without scanning the operands, so whatever follows the statement's name gives the same
// error.
[[nodiscard]] Action refuseSectors(InterpreterContext& /*context*/) {
    noteFileStatus(FileStatus::Denied);
    reportFileErrorByName("disk", Error::ReadFailed);
    return Action::Failed;
}

}  // namespace

// The opening statements and `.bclose` are registered without `onFile`, because `withFile` turns
// away a slot that is not open.
void registerBinaryFileStatements(StatementRegistry& statements) {
    statements.add(".bopenr", opening(Opening::Read));
    statements.add(".bopenw", opening(Opening::Create));
    statements.add(".bopenrw", opening(Opening::Update));
    statements.add(".bclose", closeFile);
    statements.add(".bread", onFile(readItems));
    statements.add(".bwrite", onFile(writeItems));
    statements.add(".bset", onFile(fillBytes));
    statements.add(".bsize", onFile(setSize));
    statements.add(".bmove", onFile(moveBytes));
    statements.add(".bcomp", onFile(compareBytes));
    statements.add(".bfind", onFile(findBytes));
    // Fields left out keep their defaults, here units of one byte and a decimal offset.
    statements.add(".bshow", dumping({.unitsPerLine = 10}));
    statements.add(".bshowh", dumping({.unitsPerLine = 16, .hexadecimalDigits = 6}));
    statements.add(".bshows", dumping({.unitsPerLine = 8, .hexadecimalDigits = 5}));
    // Ten units of two bytes make 20 bytes a line, as do the five units of four bytes in the next
    // one.
    statements.add(".bshowd", dumping({.unitSize = 2, .unitsPerLine = 10}));
    statements.add(".bshowl", dumping({.unitSize = 4, .unitsPerLine = 5}));
    statements.add(".bfilecom", onFile(sendToPort));
    statements.add(".bcomfile", onFile(receiveFromPort));
    statements.add({".babsrd", ".babsmv"}, refuseSectors);
}

}  // namespace tuvak::inline commands
