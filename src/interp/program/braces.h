#pragma once

#include "interp/action.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// Chooses between "{ ... }" and the " .else" part behind it. Either may span lines. The scan stands at the brace.
[[nodiscard]] Action selectBracedBranch(InterpreterContext& context, bool truth);

}  // namespace tuvak::inline interp
