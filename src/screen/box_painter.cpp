/*
 * Paints lines and box sections in one of two ways, chosen by makeBoxPainter. CharacterPainter
 * writes line characters into cells: it reads what a cell already shows, splits it into arms
 * towards the four sides, and joins them with the new ones. PenPainter draws strokes through the
 * middles of the cells and never looks at what is there. Both treat a section's size as the
 * distance between its edges, so a height of 5 touches 6 rows. Edge texts are shared by both and
 * must follow the section, since its edges would be painted over them.
 */
#include "screen/box_painter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/line_characters.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"

namespace tuvak::inline screen {
namespace {

constexpr CellPoint kRightward{0, 1};
constexpr CellPoint kDownward{1, 0};
constexpr Arms kEveryArm{kDoubleArm, kDoubleArm, kDoubleArm, kDoubleArm};

// Both strings are indexed by LineKind, with a blank for None.
constexpr std::u16string_view kHorizontalPieces = u" ─═█▀▄";
constexpr std::u16string_view kVerticalPieces = u" │║█▌▐";

char16_t pieceOf(std::u16string_view pieces, LineKind kind) { return pieces[static_cast<std::size_t>(kind)]; }
[[nodiscard]] bool isLine(LineKind kind) { return kind == LineKind::Single || kind == LineKind::Double; }

struct Corner {
    bool bottom = false;
    bool right = false;

    // The arms point from the corner into the box: the top left one has right and down, the bottom
    // right one left and up. They serve as a mask, so their double weight stands for any weight.
    Arms arms() const {
        const auto arm = [](bool present) { return present ? kDoubleArm : kNoArm; };
        return {arm(right), arm(!right), arm(bottom), arm(!bottom)};
    }
};

// Turns a bar to the opposite side of its cell, so that a right or bottom corner can be looked up
// as a top left one.
LineKind mirrored(LineKind kind) {
    if (kind == LineKind::UpperOrLeftBar) return LineKind::LowerOrRightBar;
    return kind == LineKind::LowerOrRightBar ? LineKind::UpperOrLeftBar : kind;
}

char16_t exchanged(char16_t character, char16_t one, char16_t other) {
    return character == one ? other : character == other ? one : character;
}

// Neither kind may be None, for which the table has no usable entry; drawCorner sees to that. Two
// lines are composed from arms, and any pairing with a block or bar comes from the table.
char16_t cornerCharacter(Corner corner, LineKind horizontal, LineKind vertical) {
    if (isLine(horizontal) && isLine(vertical)) {
        const Arm across = horizontal == LineKind::Single ? kSingleArm : kDoubleArm;
        const Arm along = vertical == LineKind::Single ? kSingleArm : kDoubleArm;
        return characterOfArms(corner.arms() & Arms{across, across, along, along});
    }
    // The top left corner for each vertical kind (rows) and horizontal kind (columns); the others are its mirror
    // images.
    constexpr std::array<std::u16string_view, 6> kTopLeft{u"", u" ┌╒█▀▄", u" ╓╔█▀▄", u" ▄███▄", u" ▌▌█▌▄", u" ▐▐▐▐▄"};
    // Take a bottom left corner with a single left line and a lower bar as bottom. The bar is
    // mirrored to an upper one, row 1 and column 4 give ▀, and the exchange at the end turns it
    // into ▄.
    char16_t character = pieceOf(kTopLeft[static_cast<std::size_t>(corner.right ? mirrored(vertical) : vertical)],
                                 corner.bottom ? mirrored(horizontal) : horizontal);
    if (corner.right) character = exchanged(character, u'▌', u'▐');
    return corner.bottom ? exchanged(character, u'▀', u'▄') : character;
}

/// Two blocks in one cell: opposite halves fill it.
char16_t mergedBlocks(char16_t present, char16_t added) {
    constexpr std::u16string_view kBlocks = u"▀▄▌▐█";
    const std::size_t old = kBlocks.find(present);
    const std::size_t fresh = kBlocks.find(added);
    if (old == kBlocks.npos || fresh == kBlocks.npos) return added;
    // Opposite halves stand next to each other in the list, at 0 and 1 or 2 and 3, so their
    // indices differ only in the lowest bit. ▀ with ▄ gives █, but ▀ with ▌ gives 0 ^ 2 = 2, and
    // the new block replaces the old one.
    return present == u'█' || (old ^ fresh) == 1 ? u'█' : added;
}

/// Free lines turn the four junctions whose codes belong to the bar frame into double ones.
char16_t freeLineCharacter(Arms arms) {
    // The two lists pair by position: ╥ at index 1 becomes ╦.
    constexpr std::u16string_view kMixed = u"╨╥╙╓";
    constexpr std::u16string_view kDouble = u"╩╦╚╔";
    const char16_t character = characterOfArms(arms);
    const std::size_t index = kMixed.find(character);
    return index == kMixed.npos ? character : kDouble[index];
}

// Takes the arms of the piece away from those present, whatever their weight, and keeps the
// others. Erasing the left arm of ┬ leaves right and down, which is ┌.
char16_t erased(Arms present, Arms piece) {
    const auto rest = [](Arm arm, Arm removed) { return removed != kNoArm ? kNoArm : arm; };
    const Arms left{rest(present.left, piece.left), rest(present.right, piece.right), rest(present.up, piece.up),
                    rest(present.down, piece.down)};
    // The end of the erased line goes too, though only half of it was named.
    const Arms both = left | piece;
    const bool straight = both.count() == 2 && ((both.left && both.right) || (both.up && both.down));
    // At the last cell of an erased stretch of ─ the piece has only a left arm, so the right one
    // would remain. Together they make a straight line, so the cell is blanked. A remaining arm at
    // a right angle belongs to another line and stays.
    return left.count() == 1 && straight ? u' ' : freeLineCharacter(left);
}

class CharacterPainter final : public BoxPainter {
public:
    CharacterPainter(Rect area, CellMetrics cell) : BoxPainter(area, cell) {}

    void drawStraightLine(CellPoint start, CellPoint step, int count, LineKind kind) override {
        // Blocks and bars are drawn as double lines here. For None the weight only marks which
        // arms to remove.
        const Arm weight = kind == LineKind::Single ? kSingleArm : kDoubleArm;
        // Every junction is chosen by the screen as it was before the line.
        std::vector<char16_t> characters;
        CellPoint cell = start;
        for (int index = 0; index < count; ++index, cell = cell + step) {
            const Arm back = index > 0 ? weight : kNoArm;
            // The ends of a line get only the arm that points inwards. A line of one cell is both
            // first and last, and the test for index 0 still gives it a forward arm.
            const Arm forward = index == 0 || index < count - 1 ? weight : kNoArm;
            const Arms piece = step == kRightward ? Arms{back, forward} : Arms{.up = back, .down = forward};
            characters.push_back(kind == LineKind::None ? erased(armsAt(cell), piece)
                                                        : freeLineCharacter(joinedArmsAt(cell) | piece));
        }
        for (const char16_t character : characters) {
            write(start, {character, colourAt(start)});
            start = start + step;
        }
    }

    void drawSection(const BoxSection& box) override {
        const CellPoint across{0, box.size.width};
        const CellPoint down{box.size.height, 0};
        if (box.fill) fillInside(box);
        drawCorner(box.corner, {}, box.top, box.left);
        // Without width or height the corners of both sides fall on the same cell, so the second
        // one is left out.
        if (across.column > 0) drawCorner(box.corner + across, {.right = true}, box.top, box.right);
        if (down.row > 0) drawCorner(box.corner + down, {.bottom = true}, box.bottom, box.left);
        if (down.row > 0 && across.column > 0)
            drawCorner(box.corner + down + across, {true, true}, box.bottom, box.right);

        drawEdge(box.corner, kRightward, across.column, pieceOf(kHorizontalPieces, box.top));
        drawEdge(box.corner + down, kRightward, across.column, pieceOf(kHorizontalPieces, box.bottom));
        drawEdge(box.corner, kDownward, down.row, pieceOf(kVerticalPieces, box.left));
        drawEdge(box.corner + across, kDownward, down.row, pieceOf(kVerticalPieces, box.right));
    }

private:
    Cell read(CellPoint cell) const { return cellAt(baseLineOf(cell)); }

    void write(CellPoint cell, Cell value) const {
        // Rows above the top of the output are skipped, so a box may begin there and show only its
        // lower part.
        if (cornerOf(cell).row >= 0) drawCellArray(baseLineOf(cell), {&value, 1});
    }

    // Without a line colour, a line takes the attribute of each cell that it crosses.
    CellAttribute colourAt(CellPoint cell) const override { return lineColour_.value_or(read(cell).attribute); }

    Arms armsAt(CellPoint cell) const {
        // A cell outside the area counts as empty, so lines never join with what lies beyond it.
        return area_.contains(cornerOf(cell)) ? armsOf(read(cell).character).value_or(Arms{}) : Arms{};
    }

    /// The arms of a cell that a neighbour continues.
    Arms joinedArmsAt(CellPoint cell) const {
        const auto met = [](Arm neighbour) { return neighbour != kNoArm ? kDoubleArm : kNoArm; };
        // An arm survives only if the neighbour on that side points back. A │ that goes on above
        // but not below keeps its up arm, so a single horizontal line through it gives ┴ instead
        // of ┼.
        return armsAt(cell) & Arms{met(armsAt(cell - kRightward).right), met(armsAt(cell + kRightward).left),
                                   met(armsAt(cell - kDownward).down), met(armsAt(cell + kDownward).up)};
    }

    /// Joins a character with the one in the cell; of its arms only those in `filter` take part.
    void place(CellPoint cell, char16_t character, Arms filter = kEveryArm) const {
        const char16_t present = read(cell).character;
        const auto oldArms = armsOf(present);
        const auto newArms = armsOf(character);
        // Anything without arms, such as a letter, cannot be joined; mergedBlocks then lets the
        // new character replace it, unless both are blocks.
        const bool joins = oldArms && newArms && present != character;
        write(cell, {joins ? characterOfArms(*oldArms | (*newArms & filter)) : mergedBlocks(present, character),
                     colourAt(cell)});
    }

    // When just one of the edges is drawn, its straight piece is placed with only the arms that
    // point into the box. A left edge │ that starts on an existing ─ therefore adds just the down
    // arm and gives ┬.
    void drawCorner(CellPoint cell, Corner corner, LineKind horizontal, LineKind vertical) const {
        if (horizontal != LineKind::None && vertical != LineKind::None) {
            place(cell, cornerCharacter(corner, horizontal, vertical));
        } else if (horizontal != LineKind::None) {
            place(cell, pieceOf(kHorizontalPieces, horizontal), corner.arms());
        } else if (vertical != LineKind::None) {
            place(cell, pieceOf(kVerticalPieces, vertical), corner.arms());
        }
    }

    void drawEdge(CellPoint cell, CellPoint step, int length, char16_t piece) const {
        // The corners at both ends belong to drawCorner, so a length of 10 places 9 pieces. An
        // edge of kind None leaves its cells as they are.
        for (int index = 1; index < length && piece != u' '; ++index) {
            cell = cell + step;
            place(cell, piece);
        }
    }

    void fillInside(const BoxSection& box) const {
        for (int row = 1; row < box.size.height; ++row) {
            for (int column = 1; column < box.size.width; ++column) {
                const CellPoint cell = box.corner + CellPoint{row, column};
                // The character is written back unchanged; only its attribute becomes the fill.
                // Rows and columns start at 1 to spare the edges.
                write(cell, {read(cell).character, *box.fill});
            }
        }
    }
};

class PenPainter final : public BoxPainter {
public:
    PenPainter(Rect area, CellMetrics cell) : BoxPainter(area, cell) {}

    void drawStraightLine(CellPoint start, CellPoint step, int count, LineKind kind) override {
        // Strokes cannot be taken back one by one, so None draws nothing here instead of erasing.
        if (kind == LineKind::None || count < 1) return;
        // Half a step back from the middle is the outer side of the first cell, so the stroke
        // covers `count` whole cells.
        const Point from = middleOf(start) - halfStep(step);
        const Point to = from + Point{step.row * count * cell_.height, step.column * count * cell_.width};
        drawLine(from, to, foregroundOf(colourAt(start)));
        // A second stroke one pixel to the side gives the line its thickness.
        drawLine(from + sideways(step), to + sideways(step), foregroundOf(colourAt(start)));
    }

    void drawSection(const BoxSection& box) override {
        const CellPoint topRight = box.corner + CellPoint{0, box.size.width};
        const CellPoint bottomLeft = box.corner + CellPoint{box.size.height, 0};
        const CellPoint bottomRight = topRight + CellPoint{box.size.height, 0};
        if (box.fill) {
            const Point from = middleOf(box.corner);
            const Point to = middleOf(bottomRight);
            // The fill reaches the middles of the edge cells, where the strokes run, and so it has
            // to come before them.
            clearInWindow(Rect::fromEdges(from.row, from.column, to.row, to.column), *box.fill);
        }
        const std::array<Edge, 4> edges{{{box.top, box.corner, topRight, kRightward, box.left, box.right},
                                         {box.bottom, bottomLeft, bottomRight, kRightward, box.left, box.right},
                                         {box.left, box.corner, bottomLeft, kDownward, box.top, box.bottom},
                                         {box.right, topRight, bottomRight, kDownward, box.top, box.bottom}}};
        // All bands are cleared before the first edge is drawn; in a single loop the band of a
        // later edge would wipe out the ends of strokes already there.
        for (const Edge& edge : edges) {
            if (edge.kind != LineKind::None && screenState().boxBackground) drawBand(edge);
        }
        for (const Edge& edge : edges) {
            if (edge.kind != LineKind::None) drawEdge(edge);
        }
    }

private:
    struct Edge {
        LineKind kind;
        CellPoint from;
        CellPoint to;
        CellPoint step;
        LineKind atStart;  ///< the edges that it meets
        LineKind atEnd;
    };

    // The cell does not matter here: without a line colour, the text style of the window applies
    // everywhere.
    CellAttribute colourAt(CellPoint) const override { return lineColour_.value_or(currentTextWindow().style.text); }
    Point middleOf(CellPoint cell) const { return cornerOf(cell) + Point{cell_.height / 2, cell_.width / 2}; }
    Point halfStep(CellPoint step) const { return {step.row * cell_.height / 2, step.column * cell_.width / 2}; }
    // Rows and columns change places, so a horizontal step moves down and a vertical one to the
    // right.
    static Point sideways(CellPoint step) { return {step.column * kTenthsPerPixel, step.row * kTenthsPerPixel}; }

    void drawBand(const Edge& edge) const {
        const Point from = middleOf(edge.from);
        const Point to = middleOf(edge.to);
        // The two ends share a row or a column, so their rectangle has no thickness. The negative
        // inset widens it by half a cell width on each side.
        clearInWindow(inset(Rect::fromEdges(from.row, from.column, to.row, to.column), -cell_.width / 2),
                      colourAt(edge.from));
    }

    void drawEdge(const Edge& edge) const {
        // Where no edge is met, the stroke goes on for half a cell to the outer side; otherwise it
        // stops in the middle, where the two strokes meet.
        const Point from = middleOf(edge.from) - (edge.atStart == LineKind::None ? halfStep(edge.step) : Point{});
        const Point to = middleOf(edge.to) + (edge.atEnd == LineKind::None ? halfStep(edge.step) : Point{});
        // Raised boxes ignore the line colour and pair a white stroke with a black one a pixel
        // beside it.
        if (!screenState().raisedBoxes) return drawLine(from, to, foregroundOf(colourAt(edge.from)));
        drawLine(from, to, colour::kWhite);
        drawLine(from + sideways(edge.step), to + sideways(edge.step), colour::kBlack);
    }
};

}  // namespace

void BoxPainter::drawEdgeText(CellPoint corner, int width, std::string_view text) {
    const CellAttribute attribute = completedAttribute(colourAt(corner), currentTextWindow().style.text);
    // The cells between the two corners: a width of 10 with cells 8 wide leaves 72. A width of 0
    // or 1 leaves nothing, and no text is drawn.
    const int room = (width - 1) * cell_.width;
    if (room <= 0) return;
    const int textWidth = measureText(text, attribute, room).width;
    // The indent counts from the corner cell, which is why one cell is added. A text of 40 in a
    // room of 72 has 32 to spare for centring.
    const int indent = cell_.width + alignmentIndent(Alignment::Centred, room - textWidth);
    if (textWidth == 0) return;
    drawTextAt(baseLineOf(corner) + Point{0, indent}, text, attribute,
               {.layout = {.limit = textWidth}, .keepCursor = true});
}

std::unique_ptr<BoxPainter> makeBoxPainter(Rect area, CellMetrics cell) {
    if (usesFontSlots()) return std::make_unique<PenPainter>(area, cell);
    return std::make_unique<CharacterPainter>(area, cell);
}

}  // namespace tuvak::inline screen
