#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "print/paged_output.h"

// What the formatter utilities ask and where their pages go.

namespace tuvak::inline interp {
struct InterpreterContext;
}
namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

/// What a formatter utility is asked for: the text, and how often it is written from which page on.
struct FormattedTextRequest {
    FileBlock* text = nullptr;
    std::string name;
    int firstPage = 0;  ///< 0: as the output options say
    int copies = 1;

    /// The layout, printed from the page asked for.
    [[nodiscard]] PageLayout startingAt(PageLayout layout) const;
};

/// What is asked behind the text, as the options of the utility say ("st" and "po").
struct FormattedTextQuestions {
    bool firstPage = false;
    bool copies = false;
};

/// Asks for the text until a file opens into `text`, then for the first page to print and the number of copies where
/// `questions` says so. Nothing after an empty answer or an error.
[[nodiscard]] std::optional<FormattedTextRequest> askFormattedText(InterpreterContext& context, FileBlock& text,
                                                                   FormattedTextQuestions questions);

/// Runs `writeCopy` for each copy, until one fails: before each further one the text is opened again by its name and
/// the pages are counted from 1 again.
void writeFormattedCopies(const FormattedTextRequest& request, PagedOutput& output,
                          const std::function<bool()>& writeCopy);

/// The print output, or the screen, as one endless page without furniture: the pages carry their own structure.
PageLayout htmlPrintLayout(int channelNumber);

/// Reads the text's first line, which gives the print margin and the page length ("3,30"), and is not formatted.
void readPageMeasures(FileBlock& text, PageLayout& layout);

/// The current text window as the page: its size in character cells.
void takeWindowSize(PageLayout& layout);

}  // namespace tuvak::inline utilities
