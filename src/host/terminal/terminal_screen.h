#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/display.h"

/// What a terminal shows, and the bytes that bring it from one picture of cells to the next.
namespace tuvak::host {

/// How many colours a terminal can show.
enum class ColourDepth { Eight, Sixteen, Indexed, Direct };

/// The number that the terminal's colour sequences take for a colour: an entry of its 8, 16 or 256, or the colour
/// itself. Of 8 colours a bright one is given as its dark twin.
[[nodiscard]] int terminalColour(std::uint32_t rgb, ColourDepth depth);
/// Whether a colour is one of the bright eight, which a terminal of 8 colours shows in bold.
[[nodiscard]] bool isBrightColour(std::uint32_t rgb);

/// The sequences of a terminal, from its description.
struct TerminalControls {
    std::function<std::string(int row, int column)> moveTo;
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    std::string plain;  ///< all attributes off
    std::string bold;
    std::string clear;
    std::string hideCursor;
    std::string showCursor;
    ColourDepth depth = ColourDepth::Eight;
    /// Writing the last cell of the last row scrolls the screen, so it stays empty.
    bool scrollsAtLastCell = false;
    /// Clearing paints the screen in the background colour in force; else in the terminal's own.
    bool clearsInBackground = false;
};

/// A cursor position, counted from 0.
struct TextPoint {
    int row = 0;
    int column = 0;
    bool operator==(const TextPoint&) const = default;
};

/// The cells that the terminal shows, and those that it is to show. Only cells that differ are sent.
class TerminalScreen {
public:
    explicit TerminalScreen(TerminalControls controls) : controls_(std::move(controls)) {}

    /// The terminal has this size now and shows nothing that is known.
    void resize(TextGrid size);
    [[nodiscard]] TextGrid size() const { return size_; }

    /// The bytes that make the terminal show `wanted`, laid out in rows of `wantedSize`: what lies beyond the
    /// terminal is cut off, and what the cells do not reach is blank. The cursor is left at `cursor`, or hidden.
    [[nodiscard]] std::string update(const std::vector<TextCell>& wanted, TextGrid wantedSize,
                                     std::optional<TextPoint> cursor);

private:
    std::string colours(const TextCell& cell);

    TerminalControls controls_;
    TextGrid size_;
    std::vector<std::optional<TextCell>> shown_;  ///< nothing where the terminal's content is not known
    std::optional<TextCell> pen_;                 ///< the colours that the terminal writes in, when known
    std::optional<TextPoint> cursor_;             ///< where the cursor was left, when it is shown
    bool cleared_ = false;
};

}  // namespace tuvak::host
