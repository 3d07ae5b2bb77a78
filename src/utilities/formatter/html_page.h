#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "utilities/formatter/html_text.h"

// Formatted text to HTML: paragraphs filled to a width, directives on lines of their own ("/" and a letter),
// attribute switch bytes, anchors and links, and tables drawn with box characters.

namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

struct HtmlPageSetup {
    int width = 0;                             ///< columns of a filled line
    bool writesHead = false;                   ///< the head with the page's encoding and styles comes first
    bool plainLineStarts = false;              ///< "!", "$" and ">" at a line's start are ordinary characters
    bool marksTabStops = false;                ///< "_" sets a tab stop at its column
    bool doubleSpaced = false;                 ///< an empty line after each written line
    bool allowsIncludes = false;               ///< "/i" names a file whose text stands in its place
    bool justifies = true;                     ///< filled lines are spread to the full width
    bool paragraphsWithoutBlankLines = false;  ///< "/o" leaves no empty lines
    TagTable tags = TagTable::PrintedPage;
    /// The tags around a block of lines as they are ("/n", "/x"); when empty, the single page's own.
    std::string_view unfilledOpening, unfilledClosing;

    /// A heading anchor with its heading line ("/h,..."): true when the caller wrote the start of a topic.
    std::function<bool(int number, std::string_view headingLine)> startsTopic;
    /// The name of an anchor in the page; when empty, the single page's own.
    std::function<std::string(int number)> anchorName;
    /// A target anchor: the text written for it, or nothing.
    std::function<std::string(int number, std::string_view line)> targetAnchor;
    /// The place a link leads to, as written behind href=.
    std::function<std::string(int number)> linkTarget;
    /// "/s": the page is to end, with a number only when at most so many lines are left on it. Without this, pages
    /// have no end.
    std::function<void(std::optional<int> withinLines)> endPage;
};

/// Receives each written line of HTML, in UTF-8, without its line end.
using HtmlLineSink = std::function<void(std::string_view)>;

/// The text of a line as it goes into a page: box characters as references, HTML characters as entities, in UTF-8.
std::string htmlLineText(std::string_view text);
/// The same for a value in quotes, the apostrophe too, without tags of the text's own.
std::string htmlValueText(std::string_view text);

/// Converts the whole text of `text` and the files it includes. False when an include did not open or nested too
/// deep: the file error is reported and what was written stays.
[[nodiscard]] bool writeHtmlPage(FileBlock& text, const HtmlPageSetup& setup, const HtmlLineSink& sink);
/// The same for a text in memory, whose lines end in CR LF, LF or CR.
[[nodiscard]] bool writeHtmlPage(std::string_view text, const HtmlPageSetup& setup, const HtmlLineSink& sink);

}  // namespace tuvak::inline utilities
