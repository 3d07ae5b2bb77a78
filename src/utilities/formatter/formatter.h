#pragma once

// The utilities that turn formatted text into pages.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %htm: a formatted text as one HTML page, written to the print output.
void textToHtmlUtility(InterpreterContext& context);

/// %chm: a formatted text as the sources of a help project, a page for each topic with contents and index.
void helpProjectUtility(InterpreterContext& context);

/// %nak: a formatted text as printed pages, with running heads and feet, and an index and contents beside them.
void formattedPagesUtility(InterpreterContext& context);

/// html(memo, head): the memo as an HTML page, with the page's head when `head` is not 0.
void registerHtmlFunction();

}  // namespace tuvak::inline utilities
