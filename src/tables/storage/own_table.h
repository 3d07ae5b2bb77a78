#pragma once

#include "tables/storage/open_table.h"
#include "tables/storage/table_file.h"

// The system's own table file: a header, the definition, the key area and the records.

namespace tuvak::inline tables {

/// Whether the file begins like an own table. One that does not is of the old format, or no table at all.
[[nodiscard]] bool hasTableHeader(TableFile& file);

/// Reads and checks the header and sets the file's cipher. Nothing after file error 43 or 197.
[[nodiscard]] std::optional<TableHeader> readTableFileHeader(TableFile& file);

/// The definition behind the header, not yet completed. Nothing after file error 43, or 197 for a wrong access code.
[[nodiscard]] std::optional<RelationDefinition> readStoredDefinition(TableFile& file, const TableHeader& header);

TablePtr openOwnTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode);
TablePtr createOwnTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, const CreateOptions& options);

}  // namespace tuvak::inline tables
