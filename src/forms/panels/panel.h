#pragma once

#include <optional>

#include "runtime/geometry.h"

// Dialog panels: a program declares one in the lines that follow the statement, up to a control line that begins with
// ".epl", and the panel runs at once.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline panels {

/// What the statement itself says.
struct PanelRequest {
    int placement = 0;  ///< the flags of a position letter, see `placement`; 0 for none
    Point corner;       ///< in tenths, scaled; used only with a position letter
    int numerator = 1;  ///< the scale of the numbers of the declaration
    int denominator = 1;
    std::optional<int> itemPitch;  ///< in pixels; it also switches on the graphic style of groups
    bool keepsPicture = false;     ///< "!": the panel's picture stays on the screen when it ends
};

enum class PanelEnd {
    Ended,         ///< also after an error, which then is in the run state
    ProgramEnded,  ///< the program's text ended before ".epl"
};

/// Pixels of a declaration in tenths, by a scale; kept within a range that no screen passes, so that what is computed
/// from them cannot overflow.
int scaledTenths(int pixels, int numerator, int denominator);

/// Reads the declaration from the program, draws the panel and lets the user work in it until it ends.
[[nodiscard]] PanelEnd runPanel(InterpreterContext& context, const PanelRequest& request);

}  // namespace tuvak::inline panels
