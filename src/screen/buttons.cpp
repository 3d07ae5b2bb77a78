/*
 * Draws button frames, arrow and close symbols, and the check and radio marks of panels. Callers
 * pass places in tenths of a pixel; these become whole pixels before the helpers in the unnamed
 * namespace fill anything. Marks are made in two ways: `drawCheckBox` and `drawRadioCircle` work
 * out their shapes from a size, while `drawMarkGlyph` copies one of the fixed pictures that
 * `markOf` picks. Shapes are built from the back to the front, so the order of the fills matters.
 * No state is kept between calls.
 */
#include "screen/buttons.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "graphics/shapes.h"
#include "screen/drawing.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using namespace colour;

// The two rings of `drawDoubleFrame`, one pixel each. Faces and ticks are inset by this much so
// that they leave the frame alone.
constexpr int kFrameWidth = 2;
// Rows and columns of each picture below, and so the largest size `drawMarkGlyph` can draw.
constexpr int kMarkSize = 13;

/// A palette index for each pixel, as a hexadecimal digit.
using Mark = std::array<std::string_view, kMarkSize>;

// clang-format off
constexpr Mark kRadioOff{
    "8888000088888", "8800000000888", "8000ffff00f88", "800ffffff8f88", "00ffffffff8f8", "00ffffffff8f8", "00ffffffff8f8",
    "00ffffffff8f8", "800ffffff8f88", "8088ffff88f88", "88ff8888ff888", "8888ffff88888", "8888888888888",
};
constexpr Mark kRadioOn{
    "8888000088888", "8800000000888", "8000ffff00f88", "800ffffff8f88", "00fff00fff8f8", "00ff0000ff8f8", "00ff0000ff8f8",
    "00fff00fff8f8", "800ffffff8f88", "8088ffff88f88", "88ff8888ff888", "8888ffff88888", "8888888888888",
};
// Serves an off button that is dimmed or pressed; `markOf` does not tell the two apart.
constexpr Mark kRadioOffDimmed{
    "8888000088888", "8800000000888", "8000888800f88", "8008888888f88", "00888888888f8", "00888888888f8", "00888888888f8",
    "00888888888f8", "8088888888f88", "8088888888f88", "88ff8888ff888", "8888ffff88888", "8888888888888",
};
constexpr Mark kRadioOnPressed{
    "8888000088888", "8800000000888", "8000888800f88", "8008888888f88", "00888008888f8", "00880000888f8", "00880000888f8",
    "00888008888f8", "8008888888f88", "8088888888f88", "88ff8888ff888", "8888ffff88888", "8888888888888",
};
constexpr Mark kRadioOnDimmed{
    "8888000088888", "8800000000888", "8000888800f88", "800f8888f8f88", "00888778888f8", "00887777888f8", "00887777888f8",
    "00888778888f8", "800f8888f8f88", "8088888888f88", "88ff8888ff888", "8888ffff88888", "8888888888888",
};
constexpr Mark kCheckOff{
    "000000000000f", "000000000008f", "00fffffffff8f", "00fffffffff8f", "00fffffffff8f", "00fffffffff8f", "00fffffffff8f",
    "00fffffffff8f", "00fffffffff8f", "00fffffffff8f", "00fffffffff8f", "088888888888f", "fffffffffffff",
};
constexpr Mark kCheckOn{
    "000000000000f", "000000000008f", "00fffffffff8f", "00fffffff0f8f", "00ffffff00f8f", "00f0fff000f8f", "00f00f000ff8f",
    "00f00000fff8f", "00ff000ffff8f", "00fff0fffff8f", "00fffffffff8f", "088888888888f", "fffffffffffff",
};
constexpr Mark kCheckOffDimmed{
    "000000000000f", "000000000008f", "008888888888f", "008888888888f", "008888888888f", "008888888888f", "008888888888f",
    "008888888888f", "008888888888f", "008888888888f", "008888888888f", "088888888888f", "fffffffffffff",
};
constexpr Mark kCheckOnPressed{
    "000000000000f", "000000000008f", "008888888888f", "008888888088f", "008888880088f", "008088800088f", "008008000888f",
    "008000008888f", "008800088888f", "008880888888f", "008888888888f", "088888888888f", "fffffffffffff",
};
constexpr Mark kCheckOnDimmed{
    "000000000000f", "000000000008f", "008888888888f", "008888888788f", "008888887788f", "008788877788f", "008778777888f",
    "008777778888f", "008877788888f", "008887888888f", "008888888888f", "088888888888f", "fffffffffffff",
};
// clang-format on

const Mark& markOf(MarkKind kind, MarkState state) {
    // For a mark that is on, dimmed is tested before pressed, so a mark with both flags looks
    // dimmed.
    const bool radio = kind == MarkKind::Radio;
    if (!state.on) {
        if (state.dimmed || state.pressed) return radio ? kRadioOffDimmed : kCheckOffDimmed;
        return radio ? kRadioOff : kCheckOff;
    }
    if (state.dimmed) return radio ? kRadioOnDimmed : kCheckOnDimmed;
    if (state.pressed) return radio ? kRadioOnPressed : kCheckOnPressed;
    return radio ? kRadioOn : kCheckOn;
}

// The second ring lies one pixel further in, so the rings touch without covering each other.
void drawDoubleFrame(PixelRect area, int outerLight, int outerDark, int innerLight, int innerDark) {
    draw3dFrame(area, 1, outerLight, outerDark);
    draw3dFrame(inset(area, 1), 1, innerLight, innerDark);
}

// Stacks four bars of 1, 3, 5 and 7 pixels around the centre, from the tip to the base or the
// reverse. The size is fixed: a larger area only moves the centre.
void drawTriangle(PixelRect area, ButtonSymbol symbol) {
    constexpr int kLines = 4;
    const PixelPoint centre{area.top + (area.height - 1) / 2, area.left + (area.width - 1) / 2};
    const bool tipFirst = symbol == ButtonSymbol::Up || symbol == ButtonSymbol::Left;
    const bool vertical = symbol == ButtonSymbol::Up || symbol == ButtonSymbol::Down;
    for (int line = 0; line < kLines; ++line) {
        // Runs from -1 to 2, which puts one bar before the centre and two after it. For `Up` the
        // tip is one row above the centre and the 7 pixel base two rows below; for `Down` the base
        // comes first.
        const int along = line - 1;
        const int reach = tipFirst ? line : kLines - 1 - line;
        fillPixels(vertical ? PixelRect{centre.row + along, centre.column - reach, 1, 2 * reach + 1}
                            : PixelRect{centre.row - reach, centre.column + along, 2 * reach + 1, 1},
                   kBlack);
    }
}

// Two diagonals, each two pixels wide in every row, which makes the cross one column wider than it
// is high. In an area of 16 by 16 pixels `size` is 7 and the corner lies at row 4, column 4, so
// the cross covers 7 rows and 8 columns. If the shorter side is under 4 pixels, `size` is at most
// 0 and nothing is drawn.
void drawCross(PixelRect area) {
    const int size = std::min(area.height, area.width) / 2 - 1;
    const PixelPoint corner{area.top + (area.height - size) / 2, area.left + (area.width - size - 1) / 2};
    for (int step = 0; step < size; ++step) {
        fillPixels({corner.row + step, corner.column + step, 1, 2}, kBlack);
        fillPixels({corner.row + step, corner.column + size - 1 - step, 1, 2}, kBlack);
    }
}

// Asks for the left half of the outline only and fills each row from there to its mirror point.
// With the centre in column 20 and an edge in column 15, that is 11 pixels, columns 15 to 25.
void drawDisc(PixelPoint centre, int radius, int colour) {
    const auto fillRow = [&](PixelPoint edge) {
        fillPixels({edge.row, edge.column, 1, 2 * (centre.column - edge.column) + 1}, colour);
    };
    ellipsePlot(centre, {radius, radius}, fillRow, quadrant::kUpperLeft | quadrant::kLowerLeft);
}

}  // namespace

void drawButtonFrame(PixelRect area, ButtonStyle style) {
    const ScreenUpdate update;
    switch (style) {
        case ButtonStyle::Raised: return drawDoubleFrame(area, kLightGrey, kBlack, kWhite, kGrey);
        // The inner ring has the light grey that `drawArrowButton` gives its face, so a pressed
        // button seems to have a single thin grey border.
        case ButtonStyle::Pressed: return drawDoubleFrame(area, kGrey, kGrey, kLightGrey, kLightGrey);
        case ButtonStyle::Flat: return drawDoubleFrame(area, kWhite, kGrey, kWhite, kGrey);
    }
}

void drawButtonFrame(Rect area, ButtonStyle style) { drawButtonFrame(toPixels(area), style); }

void drawArrowButton(Rect area, ButtonSymbol symbol, ButtonStyle style) {
    const ScreenUpdate update;
    drawButtonFrame(area, style);
    // The face has to be filled before the symbol, which would otherwise be covered.
    fillPixels(inset(toPixels(area), kFrameWidth), kLightGrey);
    // A pressed button shows its symbol one pixel lower and further right; the frame and the face
    // stay in place.
    const int sunk = style == ButtonStyle::Pressed ? kTenthsPerPixel : 0;
    drawButtonSymbol(area.moved({sunk, sunk}), symbol);
}

void drawButtonSymbol(Rect area, ButtonSymbol symbol) {
    const ScreenUpdate update;
    if (symbol == ButtonSymbol::Close) {
        drawCross(toPixels(area));
    } else if (symbol != ButtonSymbol::None) {
        drawTriangle(toPixels(area), symbol);
    }
}

void drawCheckBox(Point corner, int size, MarkState state) {
    const ScreenUpdate update;
    // Each edge is rounded down by itself, so the corner can change the width by a pixel: 125
    // tenths give 12 pixels from 0, but 13 from 5.
    const PixelRect box = toPixels(Rect::at(corner, {size, size}));
    drawDoubleFrame(box, kBlack, kGrey, kBlack, kWhite);
    fillPixels(inset(box, kFrameWidth), state.dimmed || state.pressed ? kLightGrey : kWhite);
    if (!state.on) return;

    // The tick falls for a third of its width and rises for the rest.
    const PixelRect tick = inset(box, kFrameWidth + 1);
    // For a box of 13 pixels the tick area is 7 by 7, the thickness 3 and the knee in column 2.
    // The stroke starts two rows above its lowest point, touches the bottom at the knee and
    // reaches the top in column 6.
    const int thickness = std::max(2, box.width / 6) + 1;
    const int knee = tick.width / 3;
    for (int column = 0; column < tick.width; ++column) {
        const PixelRect stroke{tick.bottom() - thickness - std::abs(column - knee), tick.left + column, thickness, 1};
        // In a small box the stroke is taller than the tick area, 3 pixels against 2 for a box of
        // 8, so it is cut there to spare the frame.
        fillPixels(stroke.intersected(tick), kBlack);
    }
}

void drawRadioCircle(Point corner, int size, MarkState state) {
    const ScreenUpdate update;
    const int radius = toPixels(size) / 2;
    const PixelPoint centre = toPixels(corner) + PixelPoint{radius, radius};
    // Larger discs come first and the smaller ones leave a rim of them visible. At 13 pixels the
    // radii are 7, 6 and, for the dot, 2. The grey disc has one pixel more than the radius that
    // places the centre, so it can reach a pixel above and left of `corner`.
    drawDisc(centre, radius + 1, kGrey);
    drawDisc(centre, radius, state.dimmed || state.pressed ? kLightGrey : kWhite);
    if (state.on) drawDisc(centre, std::max(2, radius / 3), kBlack);
}

void drawMarkGlyph(Point corner, MarkKind kind, MarkState state, int sizePixels) {
    // A smaller size cuts off the last rows and columns instead of scaling. The limits also keep
    // the indexes below inside the picture.
    const int size = std::clamp(sizePixels, 0, kMarkSize);
    const Mark& mark = markOf(kind, state);
    Picture picture({size, size});
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const char digit = mark[row][column];
            // Only lower case digits are understood: 'a' gives 10 and 'f' gives 15.
            picture.set({row, column}, paletteRgb(digit >= 'a' ? digit - 'a' + 10 : digit - '0'));
        }
    }
    drawPicture(picture, toPixels(corner));
}

}  // namespace tuvak::inline screen
