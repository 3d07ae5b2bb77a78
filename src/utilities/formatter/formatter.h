#pragma once

// The utilities that turn formatted text into pages.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %htm: a formatted text as one HTML page, written to the print output.
void textToHtmlUtility(InterpreterContext& context);

}  // namespace tuvak::inline utilities
