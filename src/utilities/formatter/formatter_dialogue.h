#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "print/paged_output.h"

// What the formatter utilities ask and where their pages go.

namespace tuvak::inline interp {
struct InterpreterContext;
class Options;
}
namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

/// Asks for the text until a file opens, and gives its name. False after an empty answer or an error.
[[nodiscard]] bool askForFormattedText(InterpreterContext& context, FileBlock& file, std::string& name);

/// How often the text is written, and the first page of the print output that is printed.
struct FormattedTextCopies {
    int firstPage = 0;  ///< 0: as the output options say
    int copies = 1;
};

/// "st" asks for the first page to print, "po" for the number of copies.
FormattedTextCopies askFirstPageAndCopies(InterpreterContext& context, const Options& options);

/// Runs `writeCopy` for each copy, until one fails: before each further one the text is opened again by its name and
/// the pages are counted from 1 again.
void writeFormattedCopies(const FormattedTextCopies& copies, FileBlock& file, std::string_view name,
                          PagedOutput& output, const std::function<bool()>& writeCopy);

/// The print output as one endless page without furniture: the pages carry their own structure.
PageLayout htmlPrintLayout();

}  // namespace tuvak::inline utilities
