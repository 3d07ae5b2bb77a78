#pragma once

#include "runtime/code_page.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// Call after the internal code page has changed from `before`: the running programs, the libraries and the macros
/// whose files are in Unicode go on with their lines in the new page, and so do the heads of their open loops.
void recodeRunningPrograms(InterpreterContext& context, CodePage before);

}  // namespace tuvak::inline interp
