#pragma once

namespace tuvak::inline forms {

/// The functions through which a program speaks to the form that runs: `jump`, `move`, `refr`, `zvst` and `vst`.
/// Outside a form they yield 0 and change nothing.
void registerFormFunctions();

}  // namespace tuvak::inline forms
