#pragma once

// The screen on paper: what Ctrl+PrintScreen and the toolbar's print buttons ask for.

namespace tuvak::inline print {

/// Prints the current screen as one job: on the system's printers a page with its picture across the width of a
/// line, whichever kind was chosen; on a printer of escape sequences its text, line by line. Without a printer
/// driver it is error 148.
void graphicPrintScreen(int kind);

}  // namespace tuvak::inline print
