#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// The lines that describe a table, an index, a multi-index file, a dBase file or a definition file: the facts of its
/// header, then its items. Nothing after file error 44, or 183 for a file without a header.
[[nodiscard]] std::optional<std::vector<std::string>> tableInfoReport(std::string_view fileName);

/// "name        (tt:xxxxx:xxx[aaaa/bb])": an item in the manner of a definition, with its type code, length,
/// decimal places and, for an array, its elements.
std::string formatItemDefinition(const ItemDescriptor& item, const RelationDefinition& definition);

/// "dd.mm.yy hh:mm:ss" in local time.
std::string formatDateTime(std::int64_t secondsSince1970);

/// "**** done **** (total) ****", without the total when both are equal.
std::string counterLine(RecordNumber done, RecordNumber total);

/// Shows the number, the stamps and the author of a record on a new line; nothing for one that has no trailer.
void recordInfoLine(const RelationDefinition& definition, RecordView record);

}  // namespace tuvak::inline tables
