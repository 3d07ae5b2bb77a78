#include <algorithm>

#include "screen/cell_font.h"
#include "screen/line_characters.h"

namespace tuvak::inline screen {
namespace {

enum class Axis { Vertical, Horizontal };

/// A glyph that covers its whole cell, while it is drawn.
class GlyphSheet {
public:
    explicit GlyphSheet(PixelSize cell)
        : glyph_{.box = PixelRect::at({}, cell),
                 .advance = cell.width,
                 .ink = std::vector<std::uint8_t>(static_cast<std::size_t>(cell.height) * cell.width)} {}

    int height() const { return glyph_.box.height; }
    int width() const { return glyph_.box.width; }
    int length(Axis axis) const { return axis == Axis::Vertical ? height() : width(); }
    int breadth(Axis axis) const { return axis == Axis::Vertical ? width() : height(); }

    void fill(PixelRect area) {
        area = area.intersected(glyph_.box);
        for (int row = area.top; row < area.bottom(); ++row) {
            std::fill_n(glyph_.ink.begin() + row * width() + area.left, area.width, 1);
        }
    }

    /// A line along an axis, both ends included.
    void line(Axis axis, int across, int from, int to) {
        const int count = to - from + 1;
        fill(axis == Axis::Vertical ? PixelRect{from, across, count, 1} : PixelRect{across, from, 1, count});
    }

    Glyph finished() { return std::move(glyph_); }

private:
    Glyph glyph_;
};

Axis crossing(Axis axis) { return axis == Axis::Vertical ? Axis::Horizontal : Axis::Vertical; }

/// An arm and its neighbours: the one opposite, and those towards the lower and the higher side of it.
struct ArmSetting {
    Arm own;
    Arm opposite;
    Arm low;
    Arm high;
};

/// Draws an arm from the edge of the cell to where it meets the others. `outward` is -1 for left and up, else 1.
void drawArm(GlyphSheet& sheet, Axis axis, int outward, ArmSetting arms) {
    const int centre = sheet.length(axis) / 2;
    const int middle = sheet.breadth(axis) / 2;
    const auto stroke = [&](int across, int stopShort) {
        const int inner = centre + outward * stopShort;
        outward < 0 ? sheet.line(axis, across, 0, inner) : sheet.line(axis, across, inner, sheet.length(axis) - 1);
    };
    const bool crossedByDouble = (arms.low | arms.high) == kDoubleArm;
    if (arms.own == kSingleArm) {
        const bool endsOnNearRail = crossedByDouble && arms.low != kNoArm && arms.high != kNoArm;
        stroke(middle, !crossedByDouble || arms.opposite != kNoArm ? 0 : endsOnNearRail ? 1 : -1);
    } else if (arms.own == kDoubleArm) {
        // A rail stops at a double arm on its own side, and else runs on to the far rail of the other.
        stroke(middle - 1, !crossedByDouble ? 0 : arms.low != kNoArm ? 1 : -1);
        stroke(middle + 1, !crossedByDouble ? 0 : arms.high != kNoArm ? 1 : -1);
    }
}

void drawLineGlyph(GlyphSheet& sheet, Arms arms) {
    drawArm(sheet, Axis::Horizontal, -1, {arms.left, arms.right, arms.up, arms.down});
    drawArm(sheet, Axis::Horizontal, 1, {arms.right, arms.left, arms.up, arms.down});
    drawArm(sheet, Axis::Vertical, -1, {arms.up, arms.down, arms.left, arms.right});
    drawArm(sheet, Axis::Vertical, 1, {arms.down, arms.up, arms.left, arms.right});
}

/// The half blocks and four corners are bars along the edges of the cell: the third frame style is made of them.
[[nodiscard]] bool drawEdgeBarsGlyph(GlyphSheet& sheet, char16_t character) {
    constexpr int kThickness = 2;
    const auto among = [character](std::u16string_view set) { return set.find(character) != set.npos; };
    if (among(u"▀┙┑")) sheet.fill({0, 0, kThickness, sheet.width()});
    if (among(u"▄┕┍")) sheet.fill({sheet.height() - kThickness, 0, kThickness, sheet.width()});
    if (among(u"▌┙┕")) sheet.fill({0, 0, sheet.height(), kThickness});
    if (among(u"▐┑┍")) sheet.fill({0, sheet.width() - kThickness, sheet.height(), kThickness});
    return among(u"▀▄▌▐┙┑┕┍");
}

void drawShadeGlyph(GlyphSheet& sheet, int period) {
    for (int row = 0; row < sheet.height(); ++row) {
        for (int column = row % 2 * period / 2; column < sheet.width(); column += period) {
            sheet.fill({row, column, 1, 1});
        }
    }
}

enum Tips { kTipAtStart = 1, kTipAtEnd = 2, kBothTips = 3 };

int middleOf(int size) { return (size - 1) / 2; }

void drawArrow(GlyphSheet& sheet, Axis axis, Tips tips) {
    const int last = sheet.length(axis) - 1;
    const int middle = middleOf(sheet.breadth(axis));
    const int headLength = 2 * (tips == kBothTips ? sheet.length(axis) : sheet.height()) / 5;
    sheet.line(axis, middle, 0, last);
    for (int step = 0; step < headLength && step <= middle; ++step) {
        for (const int across : {middle - step, middle + step}) {
            if (tips & kTipAtStart) sheet.line(axis, across, step, step);
            if (tips & kTipAtEnd) sheet.line(axis, across, last - step, last - step);
        }
    }
}

void drawTriangle(GlyphSheet& sheet, Axis axis, Tips tip) {
    const bool vertical = axis == Axis::Vertical;
    const int breadth = sheet.breadth(axis);
    const int length = sheet.length(axis);
    const int start = std::max(0, (length - (vertical ? breadth : breadth / 2)) / 2);
    for (int step = 0; start + step < length; ++step) {
        const int growth = vertical ? step / 2 : step;
        if (growth > middleOf(breadth)) break;
        const int along = tip == kTipAtStart ? start + step : length - 1 - start - step;
        sheet.line(crossing(axis), along, middleOf(breadth) - growth, breadth / 2 + growth);
    }
}

[[nodiscard]] bool drawSymbolGlyph(GlyphSheet& sheet, char16_t character) {
    switch (character) {
        case u'←': drawArrow(sheet, Axis::Horizontal, kTipAtStart); break;
        case u'→': drawArrow(sheet, Axis::Horizontal, kTipAtEnd); break;
        case u'↔': drawArrow(sheet, Axis::Horizontal, kBothTips); break;
        case u'↑': drawArrow(sheet, Axis::Vertical, kTipAtStart); break;
        case u'↓': drawArrow(sheet, Axis::Vertical, kTipAtEnd); break;
        case u'↕': drawArrow(sheet, Axis::Vertical, kBothTips); break;
        case u'◄': drawTriangle(sheet, Axis::Horizontal, kTipAtStart); break;
        case u'►': drawTriangle(sheet, Axis::Horizontal, kTipAtEnd); break;
        case u'▲': drawTriangle(sheet, Axis::Vertical, kTipAtStart); break;
        case u'▼': drawTriangle(sheet, Axis::Vertical, kTipAtEnd); break;
        case u'░': drawShadeGlyph(sheet, 4); break;
        case u'▒': drawShadeGlyph(sheet, 2); break;
        case u'▓':
        case u'█': drawShadeGlyph(sheet, 1); break;
        default: return false;
    }
    return true;
}

}  // namespace

std::optional<Glyph> syntheticGlyph(char16_t character, PixelSize cell) {
    GlyphSheet sheet(cell);
    if (const auto arms = armsOf(character)) {
        drawLineGlyph(sheet, *arms);
    } else if (!drawEdgeBarsGlyph(sheet, character) && !drawSymbolGlyph(sheet, character)) {
        return std::nullopt;
    }
    return sheet.finished();
}

}  // namespace tuvak::inline screen
