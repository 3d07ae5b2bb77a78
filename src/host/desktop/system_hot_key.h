#pragma once

#include "host/display.h"

union SDL_Event;
struct SDL_Window;

namespace tuvak::host {

/// Takes a key from the whole desktop of the window, in place of the one taken before. False where the window system
/// has no such keys, or another program holds the key.
[[nodiscard]] bool grabSystemHotKey(SDL_Window* window, const SystemHotKey& key);

/// Whether an event of the window system is a press of the key taken.
[[nodiscard]] bool isSystemHotKeyPress(const SDL_Event& event);

}  // namespace tuvak::host
