#pragma once

#include <optional>
#include <string_view>

// The measures of a text window that programs read as "$w" or "$h" followed by two letters.

namespace tuvak::inline screen {

enum class MeasuredWindow {
    Current,
    Behind,  ///< the window in view just below the current one
};

/// One measure, named by its two letters, in pixels or in cells; nothing for letters that name no measure.
/// A window that is not there measures 0 everywhere but in the size of the screen.
[[nodiscard]] std::optional<int> windowMeasure(std::string_view letters, MeasuredWindow which);

}  // namespace tuvak::inline screen
