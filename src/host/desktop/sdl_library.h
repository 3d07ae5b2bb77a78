#pragma once

#include <SDL.h>

struct SDL_SysWMinfo;
// Its own header would bring the macros of the window system along.
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

namespace tuvak::host {

/// SDL is loaded when it is first needed. It pulls in some fifty other libraries, and loading those would take longer
/// than most runs without a display do.
struct SdlLibrary {
    bool loaded = false;  ///< without it no function may be called
#define TUVAK_SDL_FUNCTION(name) decltype(&::name) name = nullptr;
#include "host/desktop/sdl_functions.inc"
#undef TUVAK_SDL_FUNCTION
};

const SdlLibrary& sdl();

}  // namespace tuvak::host
