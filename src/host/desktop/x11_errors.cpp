// A file of its own: the window system's headers define macros that clash with our names.
#include "host/desktop/x11_errors.h"
#include "host/process_state.h"

#include <SDL_syswm.h>

#include "host/desktop/sdl_library.h"

namespace tuvak::host {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

using ErrorHandler = int (*)(::Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

constexpr unsigned char kSendEventRequest = 25;
}  // namespace

/// The handler that was set before ours, to which the other errors go on.
struct X11ErrorHandling {
    ErrorHandler previous = nullptr;
};

namespace {

ErrorHandler& previousHandler() { return hostProcess().x11Errors.get().previous; }

/// Other threads wake the event loop by sending an event to a window on a connection of their own. When the window
/// has just closed, the server answers that it has no such window; the wake-up is then simply not needed.
int ignoreWakeupOfClosedWindow(::Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
    return previousHandler() ? previousHandler()(display, error) : 0;
}

}  // namespace
#endif

void tolerateWakeupsOfClosedWindows() {
#ifdef SDL_VIDEO_DRIVER_X11
    if (!sdl().SDL_getenv("DISPLAY")) return;
    static void* const library = sdl().SDL_LoadObject("libX11.so.6");
    if (void* const set = library ? sdl().SDL_LoadFunction(library, "XSetErrorHandler") : nullptr) {
        previousHandler() = reinterpret_cast<SetErrorHandler>(set)(ignoreWakeupOfClosedWindow);
    }
#endif
}

}  // namespace tuvak::host
