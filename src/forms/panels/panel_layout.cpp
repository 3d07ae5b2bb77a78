/*
 * Holds the measures and roundings shared by the building and the drawing of a panel, with cell
 * size and screen mode looked up at each call.
 */
#include "forms/panels/panel_layout.h"

#include <algorithm>
#include <cstdint>

#include "forms/panels/panel.h"
#include "screen/canvas.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"

namespace tuvak::inline panels {
namespace {

int nearest(int value, int step) { return roundedDown(value + step / 2, step); }

}  // namespace

const CellMetrics& cell() { return currentTextWindow().cell; }

bool onTextScreen() { return !screenState().graphicScreen; }

Rect onCells(Rect area) {
    if (!onTextScreen()) return area;
    // Corners round down and sizes to the nearest cell, but never to nothing: with cells 160 high
    // a height of 250 becomes 320 and one of 20 becomes 160, while 0 stays 0.
    return {roundedDown(area.top, cell().height), roundedDown(area.left, cell().width),
            area.height > 0 ? std::max(cell().height, nearest(area.height, cell().height)) : 0,
            area.width > 0 ? std::max(cell().width, nearest(area.width, cell().width)) : 0};
}

Rect insideFrame(Rect area) { return onTextScreen() ? area : inset(area, 2 * kTenthsPerPixel); }

CellAttribute withScheme(CellAttribute colour, CellAttribute reference) {
    return (colour & kFontSlotMask) != 0 ? colour : static_cast<CellAttribute>(colour | (reference & kFontSlotMask));
}

int textWidth(std::string_view text, CellAttribute colour) { return measureText(text, colour).width; }

int scaledTenths(int pixels, int numerator, int denominator) {
    constexpr std::int64_t kFarthest = 1'000'000;
    // The product is formed in 64 bits and clamped before narrowing, and a denominator below 1
    // counts as 1; 3 pixels at 3/2 give 45 tenths.
    const std::int64_t tenths = std::int64_t{pixels} * kTenthsPerPixel * numerator / std::max(denominator, 1);
    return static_cast<int>(std::clamp(tenths, -kFarthest, kFarthest));
}

}  // namespace tuvak::inline panels
