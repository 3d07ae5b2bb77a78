// A file of its own: the window system's headers define macros that clash with our names.
#include "host/desktop/system_hot_key.h"
#include "host/process_state.h"

#include <SDL_syswm.h>

#include <array>
#include <optional>

#include "host/desktop/sdl_library.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/keysym.h>
#endif

namespace tuvak::host {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

// Xlib's functions are looked up at run time. Since decltype does not evaluate its operand, each
// pointer takes its exact signature from the header and the program needs no link to the library.
struct X11Calls {
    decltype(&XGrabKey) grabKey = nullptr;
    decltype(&XUngrabKey) ungrabKey = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
};

// Filled on the first call and kept for the life of the process, a failure included. One missing
// function drops the whole table, so callers test the returned pointer and never a single member.
const X11Calls* x11() {
    static const std::optional<X11Calls> calls = []() -> std::optional<X11Calls> {
        void* const library = sdl().SDL_LoadObject("libX11.so.6");
        if (!library) return std::nullopt;
        const auto load = [library]<typename Function>(Function& function, const char* name) {
            function = reinterpret_cast<Function>(sdl().SDL_LoadFunction(library, name));
            return function != nullptr;
        };
        X11Calls found;
        const bool all = load(found.grabKey, "XGrabKey") && load(found.ungrabKey, "XUngrabKey") &&
                         load(found.keysymToKeycode, "XKeysymToKeycode") &&
                         load(found.defaultRootWindow, "XDefaultRootWindow") && load(found.sync, "XSync") &&
                         load(found.setErrorHandler, "XSetErrorHandler");
        return all ? std::optional(found) : std::nullopt;
    }();
    return calls ? &*calls : nullptr;
}

/// The key taken, and the connection on which it was.
struct Grab {
    ::Display* display = nullptr;
    Window root = 0;
    KeyCode code = 0;
    // Kept without the locks: `release` adds them again from kLockStates, and
    // `isSystemHotKeyPress` compares after masking them out.
    unsigned modifiers = 0;
};

}  // namespace

struct HotKeyGrab {
    Grab grabbed;
    /// A key that another program holds already is refused by the server; that answer is caught here.
    bool refused = false;
};

namespace {

HotKeyGrab& hotKey() { return hostProcess().hotKey.get(); }

/// The locks that must not change what the key does: Caps Lock and Num Lock, alone and together.
constexpr std::array<unsigned, 4> kLockStates{0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// The modifiers that tell one hot key from another. Control pressed while Num Lock is on arrives
// as ControlMask | Mod2Mask, and this mask leaves ControlMask.
constexpr unsigned kModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

std::optional<KeySym> keysymOf(const SystemHotKey& key) {
    switch (key.key) {
        // The keysym of a Latin-1 character equals its code, so 'a' gives 0x61. The step through
        // unsigned char keeps a negative char from widening into a huge keysym.
        case Key::Character: return static_cast<KeySym>(static_cast<unsigned char>(key.character));
        case Key::Escape: return XK_Escape;
        case Key::Tab: return XK_Tab;
        case Key::Backspace: return XK_BackSpace;
        case Key::Enter: return XK_Return;
        case Key::Insert: return XK_Insert;
        case Key::Delete: return XK_Delete;
        case Key::Home: return XK_Home;
        case Key::End: return XK_End;
        case Key::PageUp: return XK_Prior;
        case Key::PageDown: return XK_Next;
        case Key::Up: return XK_Up;
        case Key::Down: return XK_Down;
        case Key::Left: return XK_Left;
        case Key::Right: return XK_Right;
        case Key::Pause: return XK_Pause;
        case Key::PrintScreen: return XK_Print;
        case Key::ScrollLock: return XK_Scroll_Lock;
        case Key::Function:
            if (key.number < 1 || key.number > 24) return std::nullopt;
            // The keysyms of the function keys follow one another: number 5 gives XK_F1 + 4, which
            // is XK_F5.
            return XK_F1 + static_cast<KeySym>(key.number - 1);
        case Key::Keypad:
            if (key.character >= '0' && key.character <= '9') return XK_KP_0 + static_cast<KeySym>(key.character - '0');
            switch (key.character) {
                case '/': return XK_KP_Divide;
                case '*': return XK_KP_Multiply;
                case '+': return XK_KP_Add;
                case '-': return XK_KP_Subtract;
                case '.': return XK_KP_Decimal;
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

// Set as Xlib's error handler only while the grabs are under way. BadAccess is the server's answer
// when another client holds the combination. Other errors are dropped here, where Xlib's default
// handler would end the process.
int noteRefusal(::Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) hotKey().refused = true;
    return 0;
}

// Gives back the same four combinations that were asked for, on the connection that took them.
// Clearing the record at the end makes a second call do nothing.
void release(const X11Calls& calls) {
    if (!hotKey().grabbed.display) return;
    for (const unsigned locks : kLockStates) {
        calls.ungrabKey(hotKey().grabbed.display, hotKey().grabbed.code, hotKey().grabbed.modifiers | locks,
                        hotKey().grabbed.root);
    }
    hotKey().grabbed = {};
}

}  // namespace
#endif

// The checks up to the window system leave an earlier key in place. From `release` on, a false
// result means that no key is held, the earlier one included.
bool grabSystemHotKey([[maybe_unused]] SDL_Window* window, [[maybe_unused]] const SystemHotKey& key) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo system;
    // SDL reads the version from the structure to learn its layout, so it must be filled in before
    // the query.
    SDL_VERSION(&system.version);
    const X11Calls* calls = x11();
    if (!window || !calls || !sdl().SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    ::Display* const display = system.info.x11.display;
    release(*calls);
    const auto symbol = keysymOf(key);
    const KeyCode code = symbol ? calls->keysymToKeycode(display, *symbol) : 0;
    // Xlib answers 0 for a symbol that no key of the keyboard produces. It must not go on to the
    // grab, where 0 is AnyKey and would take the whole keyboard.
    if (code == 0) return false;
    const unsigned modifiers = (key.shift ? ShiftMask : 0) | (key.control ? ControlMask : 0) |
                               (key.alt ? Mod1Mask : 0) | (key.super ? Mod4Mask : 0);
    const Window root = calls->defaultRootWindow(display);
    // Requests are only queued, and their errors come later. This brings in the errors of earlier
    // requests while the old handler is still set, so that none of them counts as a refusal.
    calls->sync(display, False);
    hotKey().refused = false;
    const auto previous = calls->setErrorHandler(noteRefusal);
    for (const unsigned locks : kLockStates) {
        // The server matches modifiers exactly, so each state of the locks needs a grab of its
        // own. The asynchronous modes let keyboard and pointer events flow on during a press.
        calls->grabKey(display, code, modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
    }
    // Waits until the server has dealt with all four grabs. Without it the previous handler would
    // be back before a refusal arrived, and `refused` would still be false.
    calls->sync(display, False);
    calls->setErrorHandler(previous);
    // Recorded before the result is looked at, because `release` works from this record. If only
    // the Num Lock combination was refused, the other three are held and must be given back.
    hotKey().grabbed = {display, root, code, modifiers};
    if (hotKey().refused) {
        release(*calls);
        return false;
    }
    // Presses on the root window have no window of ours, so they come as events of the window system.
    sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    return false;
#endif
}

bool isSystemHotKeyPress([[maybe_unused]] const SDL_Event& event) {
#ifdef SDL_VIDEO_DRIVER_X11
    if (event.type != SDL_SYSWMEVENT || !hotKey().grabbed.display || !event.syswm.msg) return false;
    if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // Keycodes are compared, not symbols, since Shift changes the symbol but not the key.
    return x.type == KeyPress && x.xkey.keycode == hotKey().grabbed.code &&
           (x.xkey.state & kModifierMask) == hotKey().grabbed.modifiers;
#else
    return false;
#endif
}

}  // namespace tuvak::host
