/*
 * Reads the terminfo entry of the terminal and turns its capabilities into strings, flags and
 * functions for the screen code. `describeTerminal` has to succeed in `setupterm` before the
 * helpers ask for anything, since they read the terminal it selects. Formats with parameters are
 * kept and filled in when called, the fixed strings are joined once, and the key sequences go to
 * the caller's table.
 */
#include "host/terminal/terminal_description.h"

#include <term.h>

#include <algorithm>
#include <array>
#include <string_view>

// The description's numbers are macros of these names, which the grid's members share.
#undef columns
#undef lines

namespace tuvak::host {
namespace {

constexpr int kDirectColours = 1 << 24;
constexpr int kSixteenColours = 16;

/// A string capability, or nothing when the terminal has none.
std::string capability(const char* name) {
    char* const value = tigetstr(name);
    // terminfo answers null for an absent capability and -1 for a name that is no string
    // capability; neither may reach the `std::string`.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// Fills in a format such as `cup`, or gives an empty string for an absent one. `tiparm` returns a
// buffer that its next call reuses, so the text is copied out at once.
std::string withParameters(const std::string& format, long first, long second = 0) {
    if (format.empty()) return {};
    const char* const text = tiparm(format.c_str(), first, second);
    return text ? text : "";
}

struct KeyCapability {
    const char* name;
    KeyEvent event;
};

void addKeys(TerminalKeys& keys) {
    static const std::array kNamed{
        KeyCapability{"kcuu1", {.key = Key::Up}},
        KeyCapability{"kcud1", {.key = Key::Down}},
        KeyCapability{"kcub1", {.key = Key::Left}},
        KeyCapability{"kcuf1", {.key = Key::Right}},
        KeyCapability{"khome", {.key = Key::Home}},
        KeyCapability{"kend", {.key = Key::End}},
        KeyCapability{"kpp", {.key = Key::PageUp}},
        KeyCapability{"knp", {.key = Key::PageDown}},
        KeyCapability{"kich1", {.key = Key::Insert}},
        KeyCapability{"kdch1", {.key = Key::Delete}},
        KeyCapability{"kbs", {.key = Key::Backspace}},
        KeyCapability{"kent", {.key = Key::Enter}},
        KeyCapability{"kcbt", {.key = Key::Tab, .modifiers = {.shift = true}}},
        KeyCapability{"kpADD", {.key = Key::Keypad, .character = '+'}},
        KeyCapability{"kpSUB", {.key = Key::Keypad, .character = '-'}},
        KeyCapability{"kpMUL", {.key = Key::Keypad, .character = '*'}},
        KeyCapability{"kpDIV", {.key = Key::Keypad, .character = '/'}},
    };
    for (const KeyCapability& named : kNamed) keys.addSequence(capability(named.name), named.event);
    constexpr int kFunctionKeys = 12;
    for (int number = 1; number <= kFunctionKeys; ++number) {
        const std::string name = "kf" + std::to_string(number);
        keys.addSequence(capability(name.c_str()), {.key = Key::Function, .number = number});
    }
}

// Tests from the most colours down: 256 gives Indexed, 88 gives Sixteen. The negative answers of
// `tigetnum` end at Eight, and the RGB flag wins over a smaller number.
ColourDepth depthOf(int colours) {
    if (colours >= kDirectColours || tigetflag("RGB") > 0) return ColourDepth::Direct;
    if (colours >= 256) return ColourDepth::Indexed;
    if (colours >= kSixteenColours) return ColourDepth::Sixteen;
    return ColourDepth::Eight;
}

}  // namespace

std::optional<TerminalDescription> describeTerminal(int output, TerminalKeys& keys) {
    int status = 0;
    // With a place for the status, `setupterm` returns an error where it would otherwise print a
    // message and end the process.
    if (setupterm(nullptr, output, &status) != 0) return std::nullopt;
    const std::string cursorAddress = capability("cup");
    if (cursorAddress.empty()) return std::nullopt;

    TerminalDescription description;
    TerminalControls& controls = description.controls;
    controls.moveTo = [cursorAddress](int row, int column) { return withParameters(cursorAddress, row, column); };
    controls.depth = depthOf(tigetnum("colors"));
    const std::string foreground = capability("setaf");
    const std::string background = capability("setab");
    controls.foreground = [foreground](int colour) { return withParameters(foreground, colour); };
    controls.background = [background](int colour) { return withParameters(background, colour); };
    controls.plain = capability("sgr0");
    controls.bold = capability("bold");
    controls.clear = capability("clear");
    controls.hideCursor = capability("civis");
    controls.showCursor = capability("cnorm");
    // `am` without `xenl` means that a character in the last column moves the cursor on at once,
    // which scrolls when it is the last row too.
    controls.scrollsAtLastCell = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    controls.clearsInBackground = tigetflag("bce") > 0;

    // Reports of presses, releases and drags, with the cell in decimal numbers.
    const bool mouse = !capability("kmous").empty();
    const std::string_view mouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
    const std::string_view mouseOff = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";
    description.enter = capability("smcup") + capability("smkx") + (mouse ? std::string(mouseOn) : "");
    // Undoes `enter` in the reverse order, with colours and cursor put back before the screen is
    // switched.
    description.leave = (mouse ? std::string(mouseOff) : "") + controls.plain + controls.showCursor +
                        capability("rmkx") + capability("rmcup");
    description.alert = capability("bel");
    // Absent numbers are negative and become 0, which `terminalSize` takes as no size.
    description.size = {std::max(tigetnum("lines"), 0), std::max(tigetnum("cols"), 0)};
    addKeys(keys);
    return description;
}

}  // namespace tuvak::host
