// A file of its own: the window system's headers define macros that clash with our names.
#include "host/desktop/bell.h"

#include <SDL_syswm.h>

#include "host/desktop/sdl_library.h"

namespace tuvak::host {

void ringBell(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (sdl().SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
        static void* const library = sdl().SDL_LoadObject("libX11.so.6");
        if (void* const bell = library ? sdl().SDL_LoadFunction(library, "XBell") : nullptr) {
            reinterpret_cast<decltype(&XBell)>(bell)(system.info.x11.display, 0);
            return;
        }
    }
#endif
    sdl().SDL_FlashWindow(window, SDL_FLASH_BRIEFLY);
}

}  // namespace tuvak::host
