#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"
#include "screen/keys.h"

namespace tuvak::inline screen {

/// What Ctrl+C and Ctrl+E do to the statement that reads a line.
enum class StopKeys : bool {
    EndStatement,  ///< they set the run state, as `readInputLine` says
    LeftToCaller,  ///< the caller decides, and calls `stopOnStopKey` when they are to end it
};

/// Reads a line of fewer than `size` bytes at the cursor of the current text window, with editing and the input
/// history, and moves the cursor to the next line. A control key ends the input, and the line is then just that
/// character: Esc, Ctrl+C (run state 3, after the break handler), Ctrl+E (run state 5), Ctrl+Z and so on.
std::string readInputLine(std::size_t size, StopKeys stopKeys = StopKeys::EndStatement);

/// Sets the run state that a line ended by Ctrl+C or Ctrl+E stands for; any other key leaves it.
void stopOnStopKey();

/// A field of one line in the current text window.
struct EditField {
    Point position;                          ///< of the first character, as the text cursor counts it
    int visibleWidth = 0;                    ///< in characters; a longer text scrolls
    std::size_t maxLength = 0;               ///< in characters
    std::optional<std::uint16_t> attribute;  ///< the window's own when absent
    /// A key that was read already. A character typed first replaces the text; an editing key keeps it.
    KeyCode firstKey = key::kNone;
    /// Asked after each typed character (the new text, the caret behind the character); false refuses it.
    std::function<bool(std::string_view text, std::size_t caret)> accepts;
};

/// Edits a text in place until a key that is no editing key, which is left in `inputState().lastKey`. Returns the
/// new length, or -1 after Esc, which leaves the text as it was.
int editTextField(std::string& text, const EditField& field);

/// `editTextField` with the input history on Up, Down and F7; it starts with the caret behind the text.
int editLine(std::string& text, const EditField& field);

/// False for Left, Right, Home, End, Del, Backspace, Ins, Ctrl+V and Ctrl+A.
[[nodiscard]] bool isNotLineEditKey(KeyCode code);

}  // namespace tuvak::inline screen
