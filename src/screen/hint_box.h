#pragma once

#include <optional>
#include <string_view>

#include "runtime/geometry.h"
#include "screen/attribute.h"

// The box with a word of help that pops up beside a menu item or a field.

namespace tuvak::inline screen {

struct HintSettings {
    bool boxes = true;  ///< otherwise hints go to the message line
    int showAfterSeconds = 1;
    int hideAfterSeconds = 10;  ///< 0: never
    char marker = 0;            ///< what follows it in a text is a number, and is not shown
    CellAttribute attribute = 0xE0;
};
HintSettings& hintSettings();

enum class HintMode {
    Restart,  ///< takes a shown box away and starts the delay again
    Beside,   ///< right of the position, once the delay has passed; call it again and again while waiting
    Below,    ///< likewise, under the position
    AtOnce,
};

/// Shows or hides the hint as its time demands. Where hint boxes are switched off the text goes to the message line.
/// The position is on the base line of the item. Returns the number that follows the hint marker, if the text has one.
std::optional<int> showHintBox(HintMode mode, Point position, std::string_view text);
void hideHintBox();
/// Takes only a box away; a hint in the message line stays.
void removeHintBox();

/// Whether a hint waits to be shown or hidden, so that `showHintBox` should be called again soon.
[[nodiscard]] bool isHintTimerRunning();

}  // namespace tuvak::inline screen
