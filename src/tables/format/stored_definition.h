#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// The bytes of a definition as a table file, a binary ".rdf" or a container holds them.
std::string encodeStoredDefinition(const RelationDefinition& definition);

/// Takes the stored form part by part, in order; false refuses the rest.
using DefinitionSink = std::function<bool(std::string_view part)>;

/// The stored form handed over in parts of about a megabyte, so that a definition of many entries is never held
/// whole a second time. False when the sink refused a part.
[[nodiscard]] bool writeStoredDefinition(const RelationDefinition& definition, const DefinitionSink& sink);

/// The length of the stored form.
std::size_t storedDefinitionBytes(const RelationDefinition& definition);

/// True when the bytes begin like a grouped definition.
[[nodiscard]] bool isGroupedDefinitionImage(RecordView bytes);

/// The reverse of `encodeStoredDefinition`, before `completeDefinition`. Nothing when the bytes are
/// damaged; the caller reports that.
[[nodiscard]] std::optional<RelationDefinition> decodeStoredDefinition(RecordView bytes);

}  // namespace tuvak::inline tables
