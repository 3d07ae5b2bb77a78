#pragma once

#include <span>

#include "runtime/number.h"
#include "tables/format/definition.h"
#include "tables/odbc/odbc_connection.h"

// From the columns of a result to the items of a record.

namespace tuvak::inline tables {

/// An item for each column, laid out but not completed. Nothing after error 359 or 360.
[[nodiscard]] std::optional<RelationDefinition> odbcBuildDefinition(std::span<const OdbcColumn> columns,
                                                                    const OdbcReference& reference);

/// A text of the source in the internal code page.
std::string sourceTextToInternal(std::string_view text, const OdbcReference& reference);

/// Stores the cell of a column, in its form, into an item that lies in the record. False when a number does not fit; a
/// date that does not exist leaves the item empty.
[[nodiscard]] bool storeColumnValue(const ItemDescriptor& item, CellForm form, std::string_view value,
                                    const OdbcReference& reference, Record& record);

/// One byte for each character of a UTF-8 text, as utf16ToCodePage(utf8ToUtf16(utf8)) gives it, into `narrow`. A run of
/// plain characters stands for itself, control characters becoming blanks; only the other runs are decoded.
void narrowUtf8(std::string_view utf8, std::string& narrow);

/// The usual form of a number that a driver writes, "-123.45", read without the general reader. Nothing for any other
/// form, and for more digits than a small number holds.
[[nodiscard]] std::optional<NumericValue> plainDecimal(std::string_view text);

}  // namespace tuvak::inline tables
