#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/text_metrics.h"

// The arguments of the statements that drive the screen. No value means that an error was raised.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline commands {

/// An integer expression; a "#" behind it means pixels. What follows is left unread.
[[nodiscard]] std::optional<Coordinate> readCoordinate(InterpreterContext& context);

/// So many values parted by commas. What follows the last one is left unread.
[[nodiscard]] std::optional<std::vector<Coordinate>> readCoordinates(InterpreterContext& context, int count);

/// The same, closed by ")".
[[nodiscard]] std::optional<std::vector<Coordinate>> readClosedCoordinates(InterpreterContext& context, int count);

/// Takes the ")" that ends the arguments.
[[nodiscard]] bool closeArguments(InterpreterContext& context);

/// A quoted text, or a bare one up to `end`, with its colour tags turned into attribute codes.
[[nodiscard]] std::optional<std::string> readDisplayText(InterpreterContext& context, char end = 0);

/// A length in tenths of a pixel.
constexpr int lengthOf(Coordinate length, int cell) {
    return length.value * (length.inPixels ? kTenthsPerPixel : cell);
}
/// The distance of a row or column from the first, which is 1 in cells and 0 in pixels.
constexpr int offsetOf(Coordinate place, int cell) { return lengthOf(place, cell) - (place.inPixels ? 0 : cell); }

/// A colour argument; 0 and -1 stand for the default.
constexpr CellAttribute colourOr(int colour, CellAttribute standard) {
    return colour == 0 || colour == -1 ? standard : static_cast<CellAttribute>(colour);
}

}  // namespace tuvak::inline commands
