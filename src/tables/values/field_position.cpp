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
    return static_cast<PackedPosition>(position.row / kTenthsInPixel) << kHalfBits |
           static_cast<std::uint16_t>(position.column / kTenthsInPixel);
}

void setPositionFromPacked(PackedPosition position, int lineOffset) {
    const TextWindow& window = currentTextWindow();
    const Point offset = unpack(position);
    moveCursor({window.edges.top + offset.row + lineOffset * window.cell.height, window.edges.left + offset.column});
}

void setPositionAbsolute(PackedPosition position) { moveCursor(unpack(position)); }

OutputRoutine emitFieldText(std::optional<PackedPosition> position, int lineOffset) {
    return [=](std::string_view text, LineBreak) mutable {
        if (position) {
            setPositionFromPacked(*std::exchange(position, std::nullopt), lineOffset);
            deviceWrite(-channel::kScreen, text);
        } else {
            deviceWriteN(-channel::kScreen, text);
        }
    };
}

Point advanceLayoutPosition(int code, Point position, Size cell) {
    constexpr int kCountFactor = 256;
    const int character = std::abs(code) % kCountFactor;
    const int count = std::max(std::abs(code) / kCountFactor, 1);
    if (character == 0 || isAttributeSwitch(character)) return position;
    if (character == '\r') return {position.row + count * cell.height, 0};
    return {position.row, position.column + count * cell.width};
}

}  // namespace tuvak::inline tables
