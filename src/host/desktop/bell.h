#pragma once

struct SDL_Window;

namespace tuvak::host {

/// Sounds the desktop's bell, or where there is none asks for the user's attention.
void ringBell(SDL_Window* window);

}  // namespace tuvak::host
