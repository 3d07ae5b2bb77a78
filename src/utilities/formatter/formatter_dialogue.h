#pragma once

#include <string>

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

/// Opens the text again for a further copy. False, with the file error reported, when it does not open.
[[nodiscard]] bool reopenFormattedText(FileBlock& file, std::string_view name);

/// The print output as one endless page without furniture: the pages carry their own structure.
PageLayout htmlPrintLayout();

}  // namespace tuvak::inline utilities
