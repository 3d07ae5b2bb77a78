#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/error.h"

namespace tuvak::inline screen {

/// What the rows and columns of a drawing count from.
enum class BoxOrigin {
    Screen,
    Window,
    Form,  ///< the current window, in its own cell size
};

/// Reads a number of the description at `position` and moves behind it; nothing after an error.
using BoxNumberReader = std::function<std::optional<int>(std::string_view text, std::size_t& position)>;

/// Draws the lines or the row of boxes that a text describes, joining them with the lines on the screen:
///
///     row,column,x20j                     a horizontal single line of 20 cells; "y" is a vertical one
///     row,column,jd,5j|10j"top"|3x4d;     boxes 5 high: top and bottom kinds, then each width and right edge
///
/// The kinds are b (none, or erase), j (single), d (double), t (block), v or l and s or p (bars); a colour may
/// stand before each. `readPosition`, when given, reads the row and the column. What was drawn before an error stays.
[[nodiscard]] std::optional<Error> drawBoxLines(std::string_view text, std::size_t& position, BoxOrigin origin,
                                                const BoxNumberReader& readPosition = {});

}  // namespace tuvak::inline screen
