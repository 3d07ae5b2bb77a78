/*
 * Turns packed field positions into cursor positions and prints field texts there. A routine from
 * emitFieldText keeps its position until its first text; that call moves the cursor and writes in
 * place, and later calls write lines. The packed form holds whole pixels, while a Point counts
 * tenths.
 */
#include "tables/values/field_position.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/coded_text.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/text_window.h"

namespace tuvak::inline tables {
namespace {

constexpr int kTenthsInPixel = 10;
constexpr int kHalfBits = 16;

Point unpack(PackedPosition position) {
    return {static_cast<std::int16_t>(position >> kHalfBits) * kTenthsInPixel,
            static_cast<std::uint16_t>(position) * kTenthsInPixel};
}

void moveCursor(Point position) {
    currentTextWindow().cursor = position;
    outputChannels().requestedPosition.reset();
    restoreCursorPos();
}

}  // namespace

PackedPosition packTenthsPair(Point position) {
    // The division drops the fraction toward zero, and a negative row keeps its sign in 16 bits:
    // row -25 and column 37 give 0xFFFE0003.
    return static_cast<PackedPosition>(position.row / kTenthsInPixel) << kHalfBits |
           static_cast<std::uint16_t>(position.column / kTenthsInPixel);
}

void setPositionFromPacked(PackedPosition position, int lineOffset) {
    const TextWindow& window = currentTextWindow();
    const Point offset = unpack(position);
    moveCursor({window.edges.top + offset.row + lineOffset * window.cell.height, window.edges.left + offset.column});
}

OutputRoutine emitFieldText(std::optional<PackedPosition> position, int lineOffset) {
    return [=](std::string_view text, LineBreak) mutable {
        if (position) {
            setPositionFromPacked(*std::exchange(position, std::nullopt), lineOffset);
            writeToChannel(unsilenced(channel::kScreen), text);
        } else {
            writeLineToChannel(unsilenced(channel::kScreen), text);
        }
    };
}

}  // namespace tuvak::inline tables
