#pragma once

#include "host/input_events.h"
#include "screen/keys.h"

namespace tuvak::inline screen {

/// The code of a key that went down; 0 for a combination that gives none.
KeyCode translateKeyDown(const host::KeyEvent& event);

/// The bits of `keyModifiers`.
int modifierBits(host::Modifiers modifiers);

}  // namespace tuvak::inline screen
