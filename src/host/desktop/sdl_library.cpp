#include "host/desktop/sdl_library.h"

#include "host/system_library.h"

namespace tuvak::host {
namespace {

SdlLibrary load() {
    SystemLibrary system("libSDL2-2.0.so.0");
    SdlLibrary library;
#define TUVAK_SDL_FUNCTION(name) system.bind(library.name, #name);
#include "host/desktop/sdl_functions.inc"
#undef TUVAK_SDL_FUNCTION
    library.loaded = system.complete();
    return library;
}

}  // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary library = load();
    return library;
}

}  // namespace tuvak::host
