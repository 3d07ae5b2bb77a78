#pragma once

#include <functional>
#include <string_view>

// Formatted text to HTML: paragraphs filled to a width, directives on lines of their own ("/" and a letter),
// attribute switch bytes, anchors and links, and tables drawn with box characters.

namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

struct HtmlPageSetup {
    int width = 0;                 ///< columns of a filled line
    bool writesHead = false;       ///< the head with the page's encoding and styles comes first
    bool plainLineStarts = false;  ///< "!", "$" and ">" at a line's start are ordinary characters
    bool marksTabStops = false;    ///< "_" sets a tab stop at its column
    bool doubleSpaced = false;     ///< an empty line after each written line
    bool allowsIncludes = false;   ///< "/i" names a file whose text stands in its place
};

/// Receives each written line of HTML, in UTF-8, without its line end.
using HtmlLineSink = std::function<void(std::string_view)>;

/// Converts the whole text of `text` and the files it includes. False when an include did not open or nested too
/// deep: the file error is reported and what was written stays.
[[nodiscard]] bool writeHtmlPage(FileBlock& text, const HtmlPageSetup& setup, const HtmlLineSink& sink);

}  // namespace tuvak::inline utilities
