#pragma once

#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// The definition that the header of a dBase file gives, not yet completed. Nothing after file error 43.
[[nodiscard]] std::optional<RelationDefinition> readDbfDefinition(TableFile& file);

/// Opens a dBase table with its memo file, or starts both for `OpenMode::Create`. Null after a file error.
TablePtr openDbfTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode);

}  // namespace tuvak::inline tables
