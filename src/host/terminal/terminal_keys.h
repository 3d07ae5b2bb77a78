#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/input_events.h"

/// The bytes that a terminal sends for keys and the mouse, read back as the events that the window gives.
namespace tuvak::host {

/// The state of the mouse buttons after a report, at a cell counted from 0.
struct TerminalMouse {
    int row = 0;
    int column = 0;
    bool left = false;
    bool right = false;
    bool middle = false;
    bool operator==(const TerminalMouse&) const = default;
};

struct TerminalWheel {
    bool up = false;
    bool operator==(const TerminalWheel&) const = default;
};

/// A key that is no character, a typed character, or the mouse.
using TerminalInput = std::variant<KeyEvent, char32_t, TerminalMouse, TerminalWheel>;

/// Reads the input of a terminal in raw mode. The sequences that the terminal's description names come first; the
/// usual escape sequences with their modifier parameters are understood beside them. An Esc that no further byte
/// follows within the terminal's delay is the Esc key, one that a character follows at once is Alt with it.
class TerminalKeys {
public:
    /// A sequence of the terminal's own, such as its description gives for a function key.
    void addSequence(std::string bytes, const KeyEvent& event);

    /// Takes bytes and gives the inputs they complete. The beginning of a sequence waits for its rest.
    [[nodiscard]] std::vector<TerminalInput> feed(std::string_view bytes);
    /// Whether bytes wait for more: then `timeOut` is called when none came in time.
    [[nodiscard]] bool waiting() const { return !pending_.empty(); }
    /// Takes what waits as it stands.
    [[nodiscard]] std::vector<TerminalInput> timeOut();

private:
    enum class Match { Complete, Incomplete, None };
    Match decode(std::string_view bytes, bool final, std::size_t& used, std::vector<TerminalInput>& out);
    Match decodeEscape(std::string_view bytes, bool final, std::size_t& used, std::vector<TerminalInput>& out);
    /// A report's button code, column and row; `pressed` is false for a release.
    void decodeMouse(const std::vector<int>& numbers, bool pressed, std::vector<TerminalInput>& out);

    std::vector<std::pair<std::string, KeyEvent>> sequences_;
    std::string pending_;
    TerminalMouse mouse_;
};

}  // namespace tuvak::host
