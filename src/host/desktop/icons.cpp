/*
 * Draws small symbols as vector shapes, so that one description serves different sizes. drawIcon
 * and drawBoxIcon set up a Sketch for the square and the look, and pick a drawing by its enum
 * value. The drawing functions pass grid coordinates to the Sketch, which scales them and adjusts
 * the colours before it calls the Painter. Later shapes cover earlier ones, so the order of calls
 * within a drawing matters.
 */
#include "host/desktop/icons.h"

#include <initializer_list>
#include <vector>

namespace tuvak::host {
namespace {

using namespace theme;

constexpr Colour kInk = 0x414B5E;

/// Draws on a grid of 20 by 20 units, across first. Thin lines are sharpest in the middle of a unit.
class Sketch {
public:
    // The unit comes from the width alone, so the square must be as high as it is wide. A width of
    // 40 gives units of 2 pixels; kGrid is a double, so 30 gives 1.5 and not 1.
    Sketch(Painter& painter, PixelRect square, IconLook look)
        : painter_(painter), square_(square), unit_(square.width / kGrid), look_(look) {}

    // The width is in units too, so lines grow with the symbol: kBold is 1.6 pixels in a square of
    // 20 and 3.2 in one of 40.
    void line(std::initializer_list<Spot> points, Colour colour = kInk, double width = kThin) {
        painter_.strokeLines(placed(points), width * unit_, toned(colour));
    }

    // Strokes the outline after filling, so that the edge lies on top of the face. Needs at least
    // one corner, as the first is repeated to close the outline.
    void shape(std::initializer_list<Spot> corners, Colour face, Colour edge = kInk, double edgeWidth = kThin) {
        std::vector<Spot> outline = placed(corners);
        painter_.fillPolygon(outline, toned(face));
        outline.push_back(outline.front());
        painter_.strokeLines(outline, edgeWidth * unit_, toned(edge));
    }

    void box(Spot from, Spot to, Colour face, Colour edge = kInk, double edgeWidth = kThin) {
        shape({from, {to.x, from.y}, to, {from.x, to.y}}, face, edge, edgeWidth);
    }

    void disc(Spot centre, double radius, Colour colour) {
        painter_.fillCircle(placed({centre}).front(), radius * unit_, toned(colour));
    }

    // The smaller disc over the larger one leaves a band of the given width inside the radius:
    // with radius 4 and kBold, the face has radius 2.4. The face hides whatever was drawn there
    // before.
    void ring(Spot centre, double radius, Colour face, Colour edge = kInk, double width = kBold) {
        disc(centre, radius, edge);
        disc(centre, radius - width, face);
    }

    /// Small squares in rows and columns.
    void keys(Spot first, int columns, int rows, Colour colour = kInk) {
        constexpr int kPitch = 3;
        // Counts row by row: with 3 columns, i = 4 gives column 1 and row 1, so a corner 3 units
        // right of the first and 3 below it.
        for (int i = 0; i < columns * rows; ++i) {
            const Spot corner{first.x + i % columns * kPitch, first.y + i / columns * kPitch};
            box(corner, {corner.x + 1, corner.y + 1}, colour, colour);
        }
    }

    void questionMark(Spot centre, double size, Colour colour) {
        // Offsets scale about the centre, so at size 0.75 the dot lies 3.225 units below it
        // instead of 4.3.
        const auto at = [&](double x, double y) { return Spot{centre.x + x * size, centre.y + y * size}; };
        line({at(-2.5, -2.2), at(-2, -3.6), at(-0.8, -4.4), at(0.8, -4.4), at(2.1, -3.6), at(2.5, -2.3), at(2, -1.1),
              at(0.4, 0.1), at(0, 1.3)},
             colour, 1.7 * size);
        disc(at(0, 4.3), 1.1 * size, colour);
    }

    // The default arguments above may use these although they are declared later, since a class
    // counts as complete there.
    static constexpr double kThin = 1;
    static constexpr double kBold = 1.6;

private:
    static constexpr double kGrid = 20;
    static constexpr double kFading = 0.7;

    std::vector<Spot> placed(std::initializer_list<Spot> points) const {
        std::vector<Spot> moved;
        for (const Spot point : points)
            moved.push_back({square_.left + point.x * unit_, square_.top + point.y * unit_});
        return moved;
    }

    // The drawing methods all pass their colours through here, so a greyed symbol fades as a
    // whole, including the parts with colours of their own.
    Colour toned(Colour colour) const { return look_ == IconLook::Greyed ? mix(colour, kBar, kFading) : colour; }

    Painter& painter_;
    PixelRect square_;
    double unit_;
    IconLook look_;
};

void drawApplication(Sketch& s) {
    // Face and edge share a colour, so the wide edge enlarges the tile instead of framing it.
    s.box({4, 4}, {16, 16}, kAccent, kAccent, 6);
    s.line({{6, 6}, {14, 6}}, kSurface, 2);
    s.line({{10, 6}, {10, 15}}, kSurface, 2);
    s.disc({14.5, 14.8}, 1.3, kAmber);
}

void drawHelp(Sketch& s) {
    s.disc({10, 10}, 8.5, kAccent);
    s.questionMark({10, 10}, 1, kSurface);
}

void drawManual(Sketch& s) {
    s.shape({{1.5, 3.5}, {7.5, 3.5}, {9.5, 5}, {9.5, 17}, {7.5, 15.5}, {1.5, 15.5}}, kSurface);
    s.shape({{17.5, 3.5}, {11.5, 3.5}, {9.5, 5}, {9.5, 17}, {11.5, 15.5}, {17.5, 15.5}}, kSurface);
    for (const double y : {6.5, 9.5, 12.5}) {
        s.line({{3.8, y}, {7.2, y}}, kAccent);
        s.line({{11.8, y}, {15.2, y}}, kAccent);
    }
}

void drawContextHelp(Sketch& s) {
    s.shape({{2.5, 2.5}, {17.5, 2.5}, {17.5, 14.5}, {9.5, 14.5}, {5.5, 18.5}, {5.5, 14.5}, {2.5, 14.5}}, kSurface);
    s.questionMark({10, 8.5}, 0.75, kAccent);
}

void drawSave(Sketch& s) {
    s.shape({{2.5, 2.5}, {14.5, 2.5}, {17.5, 5.5}, {17.5, 17.5}, {2.5, 17.5}}, kAccentLight, kAccentDark);
    s.box({5.5, 2.5}, {12.5, 7.5}, kSurface, kAccentDark);
    s.box({5.5, 11.5}, {14.5, 17.5}, kSurface, kAccentDark);
}

void drawCut(Sketch& s) {
    s.line({{5.5, 2}, {12.5, 13}}, kInk, Sketch::kBold);
    s.line({{14.5, 2}, {7.5, 13}}, kInk, Sketch::kBold);
    // The rings come after the blades and cover their ends. Each blade stops 2.5 units from a
    // ring's centre, within the band from 1.7 to 3.3, so the two join without a gap.
    s.ring({6, 15}, 3.3, kSurface, kAccent);
    s.ring({14, 15}, 3.3, kSurface, kAccent);
}

void drawSheet(Sketch& s, Spot corner, Spot end) {
    s.box(corner, end, kSurface);
    // Keeps the lines clear of the lower edge: a sheet from 5.5 to 17.5 gets them at 8.5, 11.5 and
    // 14.5, one from 8.5 to 17.5 at 11.5 and 14.5.
    for (double y = corner.y + 3; y < end.y - 1; y += 3) s.line({{corner.x + 2.3, y}, {end.x - 2.3, y}}, kAccent);
}

void drawCopy(Sketch& s) {
    s.box({2.5, 1.5}, {12.5, 13.5}, kSurface);
    drawSheet(s, {6.5, 5.5}, {16.5, 17.5});
}

void drawPaste(Sketch& s) {
    s.box({2.5, 3.5}, {14.5, 16.5}, kAmber);
    s.box({5.5, 1.5}, {11.5, 4.5}, kSurface);
    drawSheet(s, {8.5, 8.5}, {17.5, 17.5});
}

void drawPrinter(Sketch& s) {
    s.box({5.5, 1.5}, {14.5, 5.5}, kSurface);
    s.box({1.5, 5.5}, {18.5, 13.5}, kRule);
    s.box({4.5, 9.5}, {15.5, 18.5}, kSurface);
    s.disc({16, 7.7}, 0.9, kGreen);
}

void drawPrintText(Sketch& s) {
    drawPrinter(s);
    // Has the same corners as the paper in drawPrinter, so the ruled sheet covers the blank one
    // exactly.
    drawSheet(s, {4.5, 9.5}, {15.5, 18.5});
}

void drawPrintPicture(Sketch& s) {
    drawPrinter(s);
    s.shape({{6.5, 16.5}, {9, 13}, {11, 15.5}, {12, 14.7}, {13.5, 16.5}}, kGreen, kGreen);
    s.disc({12.7, 12.2}, 1.3, kAmber);
}

void drawCalculator(Sketch& s) {
    s.box({3.5, 1.5}, {16.5, 18.5}, kSurface);
    s.box({6.5, 4.5}, {13.5, 6.5}, kAccentLight, kAccentLight);
    // The columns begin at 6.5, 9.5 and 12.5, and the last ends at 13.5, in line with the display
    // above.
    s.keys({6.5, 9.5}, 3, 3);
}

void drawFind(Sketch& s) {
    // The handle's inner end lies 4.95 units from the ring's centre, so the ring of radius 6.5
    // must be drawn afterwards to cover it.
    s.line({{12, 12}, {17, 17}}, kInk, 2.4);
    s.ring({8.5, 8.5}, 6.5, kSurface);
}

void drawFindNext(Sketch& s) {
    drawFind(s);
    // Must follow drawFind, whose ring would otherwise paint its face over the arrow.
    s.line({{6, 7.5}, {8.5, 10.2}, {11, 7.5}}, kAccent, Sketch::kBold);
}

void drawFindPrevious(Sketch& s) {
    drawFind(s);
    s.line({{6, 9.5}, {8.5, 6.8}, {11, 9.5}}, kAccent, Sketch::kBold);
}

void drawEscape(Sketch& s) {
    // The frame stays open from y = 6 to y = 14, where the arrow passes through at y = 10.
    s.line({{11.5, 6}, {11.5, 2.5}, {2.5, 2.5}, {2.5, 17.5}, {11.5, 17.5}, {11.5, 14}});
    s.line({{7.5, 10}, {17.5, 10}}, kRed, 2);
    s.line({{14.5, 6.7}, {17.8, 10}, {14.5, 13.3}}, kRed, 1.8);
}

void drawCamera(Sketch& s) {
    s.shape({{1.5, 5.5}, {5.5, 5.5}, {7.5, 3.5}, {12.5, 3.5}, {14.5, 5.5}, {18.5, 5.5}, {18.5, 16.5}, {1.5, 16.5}},
            kRule);
    s.ring({10, 10.7}, 4, kSurface, kAccent);
}

void drawKeyboard(Sketch& s) {
    s.box({0.5, 4.5}, {19.5, 15.5}, kSurface);
    s.keys({3.5, 6.5}, 5, 2);
    s.line({{6, 13.5}, {14, 13.5}}, kAccent);
}

void drawKeypad(Sketch& s) {
    s.box({3.5, 2.5}, {16.5, 18.5}, kSurface);
    s.keys({6.5, 5.5}, 3, 4, kAccent);
}

void drawEnter(Sketch& s) {
    s.line({{16, 4}, {16, 12}, {4, 12}}, kGreen, 2);
    s.line({{8, 7.7}, {3.7, 12}, {8, 16.3}}, kGreen, 1.8);
}

}  // namespace

void drawIcon(Painter& painter, Icon icon, PixelRect square, IconLook look) {
    // Saves working out the shapes when the square is outside what this painter touches.
    if (!painter.touches(square)) return;
    Sketch s(painter, square, look);
    switch (icon) {
        case Icon::None: return;
        case Icon::Application: return drawApplication(s);
        case Icon::Help: return drawHelp(s);
        case Icon::Manual: return drawManual(s);
        case Icon::ContextHelp: return drawContextHelp(s);
        case Icon::Save: return drawSave(s);
        case Icon::Cut: return drawCut(s);
        case Icon::Copy: return drawCopy(s);
        case Icon::Paste: return drawPaste(s);
        case Icon::PrintText: return drawPrintText(s);
        case Icon::PrintPicture: return drawPrintPicture(s);
        case Icon::Calculator: return drawCalculator(s);
        case Icon::Find: return drawFind(s);
        case Icon::FindNext: return drawFindNext(s);
        case Icon::FindPrevious: return drawFindPrevious(s);
        case Icon::Escape: return drawEscape(s);
        case Icon::Camera: return drawCamera(s);
        case Icon::Keyboard: return drawKeyboard(s);
        case Icon::Keypad: return drawKeypad(s);
        case Icon::Enter: return drawEnter(s);
    }
}

void drawBoxIcon(Painter& painter, BoxIcon icon, PixelRect square) {
    Sketch s(painter, square, IconLook::Normal);
    switch (icon) {
        case BoxIcon::Question: return drawHelp(s);
        case BoxIcon::Information:
            s.disc({10, 10}, 8.5, kAccent);
            s.disc({10, 5.8}, 1.2, kSurface);
            return s.line({{10, 9.2}, {10, 14.3}}, kSurface, 1.8);
        case BoxIcon::Warning:
            s.shape({{10, 3}, {18, 17}, {2, 17}}, kAmber, kAmber, 2);
            s.line({{10, 7.3}, {10, 12}}, kText, 1.7);
            return s.disc({10, 15}, 1.05, kText);
        case BoxIcon::Stop:
            s.disc({10, 10}, 8.5, kRed);
            s.line({{7, 7}, {13, 13}}, kSurface, 1.8);
            return s.line({{13, 7}, {7, 13}}, kSurface, 1.8);
    }
}

}  // namespace tuvak::host
