#pragma once

#include <optional>
#include <string_view>

namespace tuvak::inline utilities {

enum class Comparison { Equal, Different };

/// Lists the lines that only one of two text files has, on the screen or into the listing file if one is named. The
/// second name may be a directory, which then holds a file named like the first. None after an error.
[[nodiscard]] std::optional<Comparison> compareTextFiles(std::string_view firstName, std::string_view secondName,
                                                         std::string_view listingName);

}  // namespace tuvak::inline utilities
