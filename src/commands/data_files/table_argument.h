#pragma once

#include <functional>
#include <optional>
#include <string>

#include "interp/action.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "interp/variable_objects.h"
#include "tables/variables/data_file_variable.h"

// The arguments that the data-file statements share. No value means that an error was raised.

namespace tuvak::inline commands {

/// The signs in front of the variable's name.
struct Prefixes {
    bool minus = false;
    bool plus = false;
    bool doubled = false;

    Direction direction() const { return minus ? Direction::Backward : Direction::Forward; }
};

struct TableHead;

struct TableArgument {
    Prefixes prefixes;
    Variable& variable;
    DataFileVariable& data;
    DataFile& file;
    /// What the line keeps of the signs and the name, where it keeps them; for `readRecordNumber`.
    TableHead* head = nullptr;

    Table& table() const { return file.table(); }
    Record& record() const { return data.record(); }
    const RelationDefinition& definition() const { return *file.layout->definition; }
};

Prefixes readPrefixes(InterpreterContext& context);

/// A data-file variable or an alias: error 100 when there is none of that name, 57 for another kind.
[[nodiscard]] std::optional<TableArgument> tableArgumentOf(Variable* variable, Prefixes prefixes);
[[nodiscard]] std::optional<TableArgument> readTableArgument(InterpreterContext& context);

/// Reports the error of a statement on the table, naming its file.
Action failTable(const TableArgument& argument, Error error);

/// The number of a record behind the name, after an optional ",": a missing number is 0, one with a fraction file
/// error 50.
[[nodiscard]] std::optional<RecordNumber> readRecordNumber(InterpreterContext& context, const TableArgument& argument);

using TableHandler = Action (*)(InterpreterContext&, const TableArgument&);
using MemoryFileHandler = Action (*)(InterpreterContext&, MemoryFile&, Prefixes);

/// The handler of a statement whose first argument is a data-file variable or, with the second handler, a memory file.
StatementHandler onTable(TableHandler handler, MemoryFileHandler forMemoryFile = nullptr);

/// A file name, quoted or up to a blank, ",", ";" or "[".
[[nodiscard]] std::optional<std::string> readFileName(InterpreterContext& context);

/// The forms of `_read`, `_rewind` and `_find` for a memory file.
[[nodiscard]] Action readMemoryLine(InterpreterContext& context, MemoryFile& file, Prefixes prefixes);
[[nodiscard]] Action rewindMemoryFile(InterpreterContext& context, MemoryFile& file, Prefixes prefixes);
[[nodiscard]] Action findInMemoryFile(InterpreterContext& context, MemoryFile& file, Prefixes prefixes);

}  // namespace tuvak::inline commands
