#pragma once

#include <string>

#include "print/paged_output.h"

// What the formatter utilities ask and where their pages go.

namespace tuvak::inline interp {
struct InterpreterContext;
}
namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

/// Asks for the text until a file opens, and gives its name. False after an empty answer or an error.
[[nodiscard]] bool askForFormattedText(InterpreterContext& context, FileBlock& file, std::string& name);

/// The print output as one endless page without furniture: the pages carry their own structure.
PageLayout htmlPrintLayout();

}  // namespace tuvak::inline utilities
