#pragma once

#include <optional>
#include <string>

#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_screen.h"

namespace tuvak::host {

/// What the system's description of a terminal says of it.
struct TerminalDescription {
    TerminalControls controls;
    std::string enter;  ///< into the mode in which the screen is drawn: the whole screen, the keypad, the mouse
    std::string leave;  ///< back out of it
    std::string alert;  ///< rings the bell
    TextGrid size;      ///< as the description gives it, for a terminal that cannot tell its own
};

/// The description of the terminal that TERM names, written on `output`; nothing for one that cannot place the
/// cursor. Its key sequences go into `keys`.
[[nodiscard]] std::optional<TerminalDescription> describeTerminal(int output, TerminalKeys& keys);

}  // namespace tuvak::host
