#include "host/terminal/terminal_screen.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

constexpr int kPlainColours = 16;
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;
constexpr std::array kCubeLevels{0, 95, 135, 175, 215, 255};
/// Characters from here on may take two columns, but for the signs, arrows, lines and blocks up to the CJK radicals.
constexpr char32_t kWideStart = 0x1100;
constexpr char32_t kNarrowSignsStart = 0x2000;
constexpr char32_t kWideSigns = 0x2E80;

/// The sixteen colours as terminals usually show them, in the order of their colour numbers.
constexpr std::array<std::uint32_t, kPlainColours> kPlainRgb{
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int red(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int green(std::uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
std::uint32_t rgbOf(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

int distance(std::uint32_t one, std::uint32_t other) {
    const auto square = [](int value) { return value * value; };
    return square(red(one) - red(other)) + square(green(one) - green(other)) + square(blue(one) - blue(other));
}

int nearestPlain(std::uint32_t rgb) {
    int best = 0;
    for (int index = 1; index < kPlainColours; ++index) {
        if (distance(rgb, kPlainRgb[index]) < distance(rgb, kPlainRgb[best])) best = index;
    }
    return best;
}

int nearestCubeLevel(int component) {
    int best = 0;
    for (int index = 1; index < std::ssize(kCubeLevels); ++index) {
        if (std::abs(component - kCubeLevels[index]) < std::abs(component - kCubeLevels[best])) best = index;
    }
    return best;
}

/// Of the 240 colours beyond the sixteen: the cube of 6 levels and the ramp of greys.
int nearestIndexed(std::uint32_t rgb) {
    constexpr int kGreyFirst = 8;
    constexpr int kGreyStep = 10;
    const int r = nearestCubeLevel(red(rgb));
    const int g = nearestCubeLevel(green(rgb));
    const int b = nearestCubeLevel(blue(rgb));
    const int cube = kCubeStart + 36 * r + 6 * g + b;
    const std::uint32_t cubeRgb = rgbOf(kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    const int average = (red(rgb) + green(rgb) + blue(rgb)) / 3;
    const int step = std::clamp((average - kGreyFirst + kGreyStep / 2) / kGreyStep, 0, kGreySteps - 1);
    const int level = kGreyFirst + step * kGreyStep;
    return distance(rgb, rgbOf(level, level, level)) < distance(rgb, cubeRgb) ? kGreyStart + step : cube;
}

}  // namespace

int terminalColour(std::uint32_t rgb, ColourDepth depth) {
    rgb &= 0xFFFFFF;
    switch (depth) {
        case ColourDepth::Eight: return nearestPlain(rgb) % 8;
        case ColourDepth::Sixteen: return nearestPlain(rgb);
        case ColourDepth::Indexed: return nearestIndexed(rgb);
        case ColourDepth::Direct: return static_cast<int>(rgb);
    }
    return 0;
}

bool isBrightColour(std::uint32_t rgb) { return nearestPlain(rgb & 0xFFFFFF) >= 8; }

void TerminalScreen::resize(TextGrid size) {
    size_ = size;
    shown_.assign(static_cast<std::size_t>(std::max(size.rows, 0)) * std::max(size.columns, 0), std::nullopt);
    pen_.reset();
    cursor_.reset();
    cleared_ = false;
}

std::string TerminalScreen::colours(const TextCell& cell) {
    if (pen_ && pen_->foreground == cell.foreground && pen_->background == cell.background) return {};
    pen_ = cell;
    std::string text = controls_.plain;
    if (controls_.depth == ColourDepth::Eight && isBrightColour(cell.foreground)) text += controls_.bold;
    text += controls_.foreground(terminalColour(cell.foreground, controls_.depth));
    text += controls_.background(terminalColour(cell.background, controls_.depth));
    return text;
}

std::string TerminalScreen::update(const std::vector<TextCell>& wanted, TextGrid wantedSize,
                                   std::optional<TextPoint> cursor) {
    std::string text;
    if (!cleared_) {
        // The terminal's own colours may differ from black: start from a known screen.
        text += colours(TextCell{});
        text += controls_.clear;
        if (controls_.clearsInBackground) std::ranges::fill(shown_, TextCell{});
        cleared_ = true;
    }
    std::optional<TextPoint> at;
    for (int row = 0; row < size_.rows; ++row) {
        for (int column = 0; column < size_.columns; ++column) {
            if (controls_.scrollsAtLastCell && row == size_.rows - 1 && column == size_.columns - 1) continue;
            const bool inside = row < wantedSize.rows && column < wantedSize.columns;
            const TextCell cell =
                inside ? wanted[static_cast<std::size_t>(row) * wantedSize.columns + column] : TextCell{};
            auto& shown = shown_[static_cast<std::size_t>(row) * size_.columns + column];
            if (shown == cell) continue;
            if (at != TextPoint{row, column}) text += controls_.moveTo(row, column);
            text += colours(cell);
            const char32_t character = cell.character < U' ' || cell.character == 0x7F ? U' ' : cell.character;
            appendUtf8(text, character);
            shown = cell;
            // The cursor stays in the last column until the next character, and may move two columns over a character
            // that the terminal draws wide: the next cell is then placed afresh.
            const bool maybeWide =
                character >= kWideStart && (character < kNarrowSignsStart || character >= kWideSigns);
            at = column + 1 < size_.columns && !maybeWide ? std::optional(TextPoint{row, column + 1}) : std::nullopt;
        }
    }
    if (cursor && (cursor->row >= size_.rows || cursor->column >= size_.columns)) cursor.reset();
    if (text.empty() && cursor == cursor_) return {};
    // The cursor is hidden while the cells change, so that it does not run across the screen.
    text.insert(0, controls_.hideCursor);
    if (cursor) text += controls_.moveTo(cursor->row, cursor->column) + controls_.showCursor;
    cursor_ = cursor;
    return text;
}

}  // namespace tuvak::host
