#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interp/variables.h"

// The file of .varsave and .varload. docs/file-formats.md has its bytes.

namespace tuvak::inline interp {

/// The flags, texts and numbers among the variables; the other kinds cannot outlive the run.
std::string encodeVariables(const std::vector<Variable*>& variables);

using StoredVariables = std::vector<std::pair<std::string, Value>>;

/// The flags, texts and numbers of a file, but for the system's own. Nothing if the file is damaged anywhere.
[[nodiscard]] std::optional<StoredVariables> decodeVariables(std::string_view bytes);

}  // namespace tuvak::inline interp
