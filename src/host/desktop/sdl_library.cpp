#include "host/desktop/sdl_library.h"

#include <dlfcn.h>

namespace tuvak::host {
namespace {

SdlLibrary load() {
    void* const handle = dlopen("libSDL2-2.0.so.0", RTLD_LAZY);
    if (!handle) return {};
    SdlLibrary library{.loaded = true};
    const auto bind = [&]<typename Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        library.loaded = library.loaded && function != nullptr;
    };
#define TUVAK_SDL_FUNCTION(name) bind(library.name, #name);
#include "host/desktop/sdl_functions.inc"
#undef TUVAK_SDL_FUNCTION
    return library;
}

}  // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary library = load();
    return library;
}

}  // namespace tuvak::host
