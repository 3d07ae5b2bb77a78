#pragma once

#include <span>

#include "tables/format/definition.h"
#include "tables/odbc/odbc_connection.h"

// From the columns of a result to the items of a record.

namespace tuvak::inline tables {

/// An item for each column, laid out but not completed. Nothing after error 359 or 360.
[[nodiscard]] std::optional<RelationDefinition> odbcBuildDefinition(std::span<const OdbcColumn> columns,
                                                                    const OdbcReference& reference);

/// A text of the source in the internal code page.
std::string sourceTextToInternal(std::string_view text, const OdbcReference& reference);

/// Stores a value as the driver wrote it into an item that lies in the record. False when a number does not fit; a date
/// that does not is left empty.
[[nodiscard]] bool storeColumnValue(const ItemDescriptor& item, std::string_view value, const OdbcReference& reference,
                                    Record& record);

}  // namespace tuvak::inline tables
