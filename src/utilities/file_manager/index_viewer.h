#pragma once

#include <string>

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// A multi-index file ("x__") opened in the file manager: the menu "Vyber subindex" lists its indexes with their key
/// fields, and the one chosen is shown by the relation information utility in a window "Prohlizeni indexu", its name
/// handed over in the station's parameter file "$$#" station ".bak". A file that does not open is reported.
void viewMultiIndex(InterpreterContext& context, const std::string& path);

}  // namespace tuvak::inline utilities
