#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "interp/record_access.h"
#include "interp/variables.h"

// Variables, array elements and fields as arguments of statements. No value, or false, means that an error was raised.

namespace tuvak::inline interp {

struct InterpreterContext;
struct MemoryFile;

/// name, name{1,2} (a variable called name001002), array[1:2], record.field, record.group.field[3] or record#a.
/// It holds no pointer to the variable, so it may be kept while a dialog or another program runs.
struct VariableReference {
    Symbol* symbol = nullptr;
    /// The place of an array element among all elements.
    std::optional<std::size_t> element;
    std::optional<RecordField> field;
    /// The array or record in which the element or field was found.
    std::uint64_t objectSerial = 0;

    const std::string& name() const { return symbol->name; }
    [[nodiscard]] bool isWholeVariable() const { return !element && !field; }
};

/// Reads the name of something that is to be assigned, which need not exist yet.
[[nodiscard]] std::optional<VariableReference> parseNameArgument(InterpreterContext& context);

/// Reads the name of something that must exist. A "[" that does not index an array or a field is left unread.
[[nodiscard]] std::optional<VariableReference> readVariableReference(InterpreterContext& context);

/// Reads a bare name with its indexes in braces, as the table statements take it.
Symbol* readVariableName(InterpreterContext& context);

/// The variable that holds what the reference names, or null (without an error) if there is none.
Variable* findVariable(InterpreterContext& context, const VariableReference& reference);

/// The value: a memo and a memory file as a text with its line ends.
[[nodiscard]] std::optional<Value> readValue(InterpreterContext& context, const VariableReference& reference);
/// The same where only one kind will do.
[[nodiscard]] std::optional<NumericValue> readNumber(InterpreterContext& context, const VariableReference& reference);
[[nodiscard]] std::optional<std::string> readText(InterpreterContext& context, const VariableReference& reference);
[[nodiscard]] std::optional<bool> readFlag(InterpreterContext& context, const VariableReference& reference);

/// Stores a value, making the variable if need be. $strlen is left alone.
[[nodiscard]] bool assignVariable(InterpreterContext& context, const VariableReference& reference, Value value);

/// A part of a text, in characters from 0; `end` is behind the last one.
struct CharRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

/// Reads "[from:to]" over a text of `length` characters, for which "*" stands. The scan is at the "[".
[[nodiscard]] std::optional<CharRange> parseCharRange(InterpreterContext& context, std::size_t length);

/// A part of a memory file or a memo.
struct BlockRange {
    enum class Mode {
        /// "[from:to]": the lines `first` to `second`, counted from 1.
        Lines,
        /// "[from,count]": `second` bytes from byte `first` on, counted from 1.
        Bytes,
        /// "[0:count]": `second` lines from the read position on.
        NextLines,
    };
    Mode mode = Mode::Lines;
    std::size_t first = 0;
    std::size_t second = 0;
};

/// Reads such a range. "*" is the read position as the first bound and the end as the second. The scan is at the "[".
[[nodiscard]] std::optional<BlockRange> parseBlockRange(InterpreterContext& context, const MemoryFile& file);

/// The bytes of a file that a range covers, with their line ends. The read position moves behind them.
std::string_view takeBlockRange(MemoryFile& file, const BlockRange& range);

}  // namespace tuvak::inline interp
