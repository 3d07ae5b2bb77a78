#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tables/format/definition.h"
#include "tables/format/text_cursor.h"

// The text form of a flat definition, the ".rdf" file. Its first line, the name of the data file, is the caller's.

namespace tuvak::inline tables {

/// The definition in the lines, not yet completed. Nothing after error 12 or 13.
[[nodiscard]] std::optional<RelationDefinition> readRdfFile(std::span<const std::string> lines);

/// The lines of a definition that has been laid out. `treeCode` is "/a/b" as the description gave it, or empty.
std::vector<std::string> writeRdfText(const RelationDefinition& definition, std::string_view treeCode);

/// Reads "/a/b", the level count and entry code of the address tree, if it stands at the cursor.
void readTreeShape(TextCursor& text, RelationDefinition& definition);

/// Gives a "kn" item its values, cut or padded to its display width. An item without one takes that of the longest.
void setValueList(ItemDescriptor& item, std::vector<ValueList::Entry> entries);

}  // namespace tuvak::inline tables
