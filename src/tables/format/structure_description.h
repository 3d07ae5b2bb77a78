#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// What the compiler makes of a structure description, the text of an ".rsd" file.
struct CompiledDescription {
    /// Laid out, not completed.
    RelationDefinition definition;
    std::string dataFileName;
    /// Only when the description itself names the ".rdf" file.
    std::string definitionFileName;
    /// "/a/b" as it was written, or empty.
    std::string treeCode;
    /// The texts of the items written "rj", in the order of the items: the definition file keeps them behind the
    /// expressions of the computed items.
    std::vector<std::string> itemTexts;
    /// Text follows the last value list. It is error 243, which the caller raises once it has written the definition.
    bool hasStrayLines = false;
};

/// `echo` gets each line as it is taken, so that the last one shown is the faulty one. Nothing after an error.
[[nodiscard]] std::optional<CompiledDescription> compileStructureDescription(
    std::span<const std::string> lines, const std::function<void(std::string_view)>& echo);
/// The same over views of the lines, which stay valid until it returns.
[[nodiscard]] std::optional<CompiledDescription> compileStructureDescription(
    std::span<const std::string_view> lines, const std::function<void(std::string_view)>& echo);

}  // namespace tuvak::inline tables
