#pragma once

#include <optional>
#include <string>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// The bytes of a definition as a table file, a binary ".rdf" or a container holds them.
std::string encodeStoredDefinition(const RelationDefinition& definition);

/// True when the bytes begin like a grouped definition.
[[nodiscard]] bool isGroupedDefinitionImage(RecordView bytes);

/// The reverse of `encodeStoredDefinition`, before `completeDefinition`. Nothing when the bytes are
/// damaged; the caller reports that.
[[nodiscard]] std::optional<RelationDefinition> decodeStoredDefinition(RecordView bytes);

}  // namespace tuvak::inline tables
