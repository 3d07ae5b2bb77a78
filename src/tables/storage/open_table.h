#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// The name with the extension of the definition's kind ("rda", "dbf") when it has none.
std::string completeTableName(std::string_view name, const RelationDefinition& definition);

/// "null.rda": the table that holds nothing and swallows what is written.
[[nodiscard]] bool isNullTableName(std::string_view name);

/// Opens the file `name` as a table of the definition's kind, or starts a new one (`OpenMode::Create`).
/// A key relation opens as a plain table of its entries. Null after a file error: 44 or 45 it does
/// not open, 48 it cannot be created, 43, 52 or 180 it is damaged, 176 its records have another
/// length, 197 it needs an access code. When the file's texts are in another code page than the
/// definition says, the table gets an adjusted copy: take items from `Table::definition()`.
TablePtr openTable(std::string_view name, DefinitionPtr definition, OpenMode mode);

struct CreateOptions {
    /// Bytes to reserve for `storeKeyArea`.
    std::size_t keyAreaBytes = TableHeader::kKeyOrderBytes;
    /// The table that the new one replaces: its counter, creation stamp and cipher are kept.
    const TableHeader* successorOf = nullptr;
    /// A table of that name which another station makes meanwhile is kept, and this one dropped. It is to be
    /// finished empty.
    bool onlyIfAbsent = false;
};

/// `openTable` with `OpenMode::Create`, and with more to say about an own table.
TablePtr createTable(std::string_view name, DefinitionPtr definition, const CreateOptions& options = {});

enum class DataFileState : std::uint8_t { Present, Absent, Locked };

/// Tells whether the table's file exists and opens. `Locked` has raised error 109.
DataFileState probeDataFile(std::string_view name, const RelationDefinition& definition);

/// Writes the table's name and record count as the utilities do after their work, and sets the system
/// variables of the count.
void showRecordCount(std::string_view name, RecordNumber count);

}  // namespace tuvak::inline tables
