#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline runtime {
struct PathSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline app {

/// The configuration file for this screen: looked for in the start directory, the current one, and beside the
/// executable. A file named after the size of the desktop wins even over `named`, the one on the command line.
[[nodiscard]] std::optional<std::string> findConfigFile(std::string_view named, const PathSettings& paths);

}  // namespace tuvak::inline app
