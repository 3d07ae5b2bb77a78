#pragma once

#include "screen/window_record.h"

// The caret. Its positions are those of text: in tenths of a pixel, on the base line.

namespace tuvak::inline screen {

constexpr int kDefaultCaret = -1;

/// Sets the caret's shape: 0 to 7, `kNoCaret`, or `kDefaultCaret` for that of the window record.
void setCursorChar(int shape);
/// The shape in force.
int cursorChar();

/// Shows the caret at a position; the window's own cursor stays. A virtual area scrolls after a visible caret.
void refreshCursor(Point position);
/// Shows the caret at the cursor of the current text window.
void restoreCursorPos();

/// Tells the display where the caret is and whether it shows.
void updateCaret();

/// Scrolls a desktop window that is smaller than the screen until the caret can be seen.
void scrollCaretIntoView();

}  // namespace tuvak::inline screen
