#pragma once

#include "host/desktop/sdl.h"

namespace tuvak::host {

KeyEvent translateKeyEvent(const SDL_KeyboardEvent& event);

/// Whether the key is reported as such, so that the text which the desktop makes of it must be dropped.
[[nodiscard]] bool replacesText(const KeyEvent& event);

}  // namespace tuvak::host
