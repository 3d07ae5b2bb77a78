#pragma once

namespace tuvak::inline interp {

struct InterpreterContext;

/// Call after the internal code page has changed: the running programs and the libraries whose files are in Unicode
/// go on with their lines in the new page.
void recodeRunningPrograms(InterpreterContext& context);

}  // namespace tuvak::inline interp
