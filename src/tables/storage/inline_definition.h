#pragma once

#include <optional>

#include "tables/format/definition.h"
#include "tables/format/text_cursor.h"

// Definitions that are written in a statement. Each is read from its opening bracket to behind the closing one, and
// comes back laid out but not completed. Nothing after an error: 181 for the syntax, 410 for a missing structure.

namespace tuvak::inline tables {

/// "(name(re:20), amount(dd:8:2), other=-skipped/old/new, @file@)"
[[nodiscard]] std::optional<RelationDefinition> parseDefinitionText(TextCursor& text);

/// "{code(re:4), (1), name(re:20), (2)}": a text table, in which a number alone is a gap.
[[nodiscard]] std::optional<RelationDefinition> buildTextTableDefinition(TextCursor& text);

/// Renames items by "/old/new,/old/new.". False after error 69, 81, 82 or 102.
[[nodiscard]] bool applyItemAliases(TextCursor& text, RelationDefinition& definition);

}  // namespace tuvak::inline tables
