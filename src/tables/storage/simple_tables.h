#pragma once

#include "tables/storage/table_file.h"

// Each of these opens an existing file, or starts a new one for `OpenMode::Create`. Null after a file error.

namespace tuvak::inline tables {

/// Lines of one length.
TablePtr openTextTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode);

/// An own table of the old format: no header, and an end mark behind the last record.
TablePtr openOldFormatTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode);

/// Holds nothing and swallows what is written.
TablePtr openNullTable(std::string name, DefinitionPtr definition, OpenMode mode);

}  // namespace tuvak::inline tables
