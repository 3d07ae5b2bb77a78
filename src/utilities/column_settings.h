#pragma once

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// `%ded`: the records of a relation as a grid of columns in the current window.
void setColumnsUtility(InterpreterContext& context);

}  // namespace tuvak::inline utilities
