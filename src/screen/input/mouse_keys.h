#pragma once

#include "runtime/settings.h"
#include "screen/keys.h"

/// Turns what the mouse does into keys, as the thread's mouse-key mode says.
namespace tuvak::inline screen {

/// Reads the mouse once; an event with `key::kMouseFlag`, a double click, or 0.
KeyCode nextMouseEvent(const InputSettings& input);

/// After a key only the state of the buttons is remembered.
void shortenMouseHistory();
/// The next release of a button gives no key.
void forgetMouseHistory();

}  // namespace tuvak::inline screen
