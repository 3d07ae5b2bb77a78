/*
 * Chooses the display and holds the one in use. `openDisplay` tries desktop, terminal and console
 * in that order, going on when one yields null; it installs nothing, which is left to
 * `installDisplay`.
 */
#include "host/display.h"

#include "host/desktop/desktop_display.h"
#include "host/process_state.h"
#include "host/streams.h"
#include "host/system.h"

namespace tuvak::host {
namespace {

// Gives the built-in display a sink, as no program is there to receive its events.
class IgnoredInput final : public InputSink {
public:
    void onKey(const KeyEvent&) override {}
    void onText(char32_t) override {}
    void onPointer(const PointerEvent&) override {}
    void onWheel(bool) override {}
    void onDrop(const PointerEvent&) override {}
    void onCommand(int) override {}
    void onCloseRequest(WindowId) override {}
    void onTerminate() override {}
    void onScreenTextRequest() override {}
};

[[nodiscard]] bool desktopWanted() {
    const auto wanted = environmentVariable("TUVAK_DISPLAY");
    if (wanted == "none" || wanted == "terminal") return false;
    // A variable that is set but empty counts as absent.
    return !environmentVariable("DISPLAY").value_or("").empty() ||
           !environmentVariable("WAYLAND_DISPLAY").value_or("").empty();
}

}  // namespace

Display& display() {
    if (const auto& installed = hostProcess().installedDisplay) return *installed;
    // Declared before the display that refers to it, so that it is destroyed after it.
    static IgnoredInput sink;
    static const auto builtIn = openConsoleDisplay(sink, "");
    return *builtIn;
}

// Destroys the display installed before, so references from `display` must not be kept across this
// call.
void installDisplay(std::unique_ptr<Display> display) { hostProcess().installedDisplay = std::move(display); }

std::unique_ptr<Display> openDisplay(InputSink& sink) {
    if (desktopWanted()) {
        if (auto desktop = openDesktopDisplay(sink)) return desktop;
    }
    if (environmentVariable("TUVAK_DISPLAY") != "none" && standardInputIsTerminal() && standardOutputIsTerminal()) {
        if (auto terminal = openTerminalDisplay(sink)) return terminal;
    }
    return openConsoleDisplay(sink);
}

}  // namespace tuvak::host
