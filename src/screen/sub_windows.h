#pragma once

#include <span>

#include "screen/text_window.h"

/// A text window can be split into parts, of which one at a time takes its output. The user can drag the lines
/// between them.
namespace tuvak::inline screen {

/// Splits the current window; the edges of the parts are in per cent of its size. Draws the lines between them.
void splitTextWindow(std::span<const Edges> parts);

/// Makes part 1, 2 ... of the current window current, or the whole for 0; false when there is no such part.
[[nodiscard]] bool switchSubWindow(int index);

/// Goes back to the whole window, clears it and draws the lines.
void leaveSubWindow();

/// Lets the mouse drag the lines and choose a part; true when it used this reading of the mouse.
[[nodiscard]] bool subWindowMouse();

}  // namespace tuvak::inline screen
