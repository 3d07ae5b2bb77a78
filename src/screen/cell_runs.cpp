// Runs of characters and rectangles: all that puts cells on a canvas.

#include <algorithm>

#include "runtime/settings.h"
#include "screen/cell_font.h"
#include "screen/cell_output.h"
#include "screen/text_items.h"
#include "screen/text_metrics.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

/// The characters of a run that fit, and where they stand in its box.
struct Run {
    // A view into the caller's text, which has to outlive the run.
    std::u16string_view characters;
    CellAttribute attribute = 0;
    int indent = 0;
    // The whole limit when the run is filled or aligned, else the width of the characters.
    int width = 0;
};

char16_t shownCharacter(char16_t unit) {
    const char16_t character = displayedCharacter(unit);
    const char16_t mask = screenState().maskCharacter;
    // Blanks are not masked, so the gaps between words stay visible. Measuring and painting both
    // come through here, so a masked text gets the width of its mask characters.
    return mask != 0 && character != u' ' ? mask : character;
}

Run layOut(std::u16string_view characters, CellAttribute attribute, RunLayout layout) {
    const FontSlot& font = fontOf(attribute);
    Run run{.attribute = attribute};
    std::size_t count = 0;
    for (; count < characters.size(); ++count) {
        const int advance = font.proportional ? glyphAdvance(font, shownCharacter(characters[count])) : font.cell.width;
        // The first character that does not fit ends the run, even if a narrower one follows. With
        // a limit of 250 and cells of 80, three characters take 240 and the fourth would reach
        // 320.
        if (layout.limit > 0 && run.width + advance > layout.limit) break;
        run.width += advance;
    }
    run.characters = characters.substr(0, count);
    if (layout.limit > 0 && (layout.fill || layout.alignment != Alignment::Left)) {
        // The spare room is worked out from the characters' own width, so this comes before the
        // width grows to the limit.
        run.indent = alignmentIndent(layout.alignment, layout.limit - run.width);
        run.width = layout.limit;
    }
    return run;
}

void paintRun(Picture& picture, PixelRect box, const Run& run) {
    const FontSlot& font = fontOf(run.attribute);
    const Rgb ink = coloursOf(run.attribute).foreground;
    PixelPoint pen{box.top, box.left + toPixels(run.indent)};
    for (const char16_t unit : run.characters) {
        // What starts beyond the picture's right edge cannot be seen, so the loop ends early.
        if (pen.column >= picture.size().width) break;
        const char16_t character = shownCharacter(unit);
        paintCharacter(picture, pen, font, character, ink, box);
        pen.column += toPixels(glyphAdvance(font, character));
    }
}

void drawUprightRun(const DrawingTarget& target, PixelRect box, const Run& run) {
    Canvas& canvas = target.canvas();
    const bool transparent = settings().screen.transparent && screenState().graphicScreen;
    // Without this fill, which transparent mode on the graphic screen leaves out, the old contents
    // would show between the strokes.
    if (!transparent) canvas.fill(box, {u' ', run.attribute});
    CellPoint cell = canvas.cellsIn(box.moved({0, toPixels(run.indent)})).corner();
    for (const char16_t unit : run.characters) {
        // One cell is noted for each character, also in a proportional font, where the glyphs
        // themselves do not stand in the cells' columns.
        canvas.noteCell(cell, {shownCharacter(unit), run.attribute});
        ++cell.column;
    }
    // A canvas that is not painted keeps just the cells noted above.
    if (canvas.isPainted()) paintRun(canvas.pixels(), box, run);
    target.changed(box);
}

/// The run stands on the corner of its box and reads upwards.
void drawRotatedRun(const DrawingTarget& target, PixelRect box, const Run& run) {
    // The text is painted upright into a picture of its own, background included, and turned as a
    // whole. No cells are noted for it.
    Picture upright(box.size(), coloursOf(run.attribute).background);
    paintRun(upright, upright.bounds(), run);
    // Height and width change places while the lower left corner stays. A box with top 100, height
    // 16 and width 80 ends at 116, so the turned one starts at 36 and is 80 high and 16 wide.
    const PixelRect turned{box.bottom() - box.width, box.left, box.width, box.height};
    target.canvas().pixels().paste(upright.rotated(), turned.corner());
    target.changed(turned);
}

/// On the text screen an area is made of whole cells.
Rect onGrid(Rect area) {
    if (screenState().graphicScreen) return area;
    const CellMetrics& cell = screenState().cell;
    const int top = roundedDown(area.top, cell.height);
    const int left = roundedDown(area.left, cell.width);
    // Corner and size are rounded on their own: with cells 160 high, a top of 250 becomes 160 and
    // a height of 170 becomes 320.
    return {top, left, roundedUp(area.height, cell.height), roundedUp(area.width, cell.width)};
}

/// The strips of an area that are left empty when its contents move.
std::array<Rect, 2> uncoveredStrips(Rect area, Point distance) {
    const int top = distance.row > 0 ? area.bottom() - distance.row : area.top;
    const int left = distance.column > 0 ? area.right() - distance.column : area.left;
    // For an area from 0 to 1000, a distance of 160 uncovers 840 to 1000 and one of -160 uncovers
    // 0 to 160. A distance of 0 gives an empty strip. One beyond the area's size is cut back to
    // the whole area by the intersection.
    return {Rect{top, area.left, std::abs(distance.row), area.width}.intersected(area),
            Rect{area.top, left, area.height, std::abs(distance.column)}.intersected(area)};
}

}  // namespace

Point lineCorner(Point position, const CellMetrics& font) {
    if (screenState().graphicScreen) return toTenths(toPixels(Point{position.row - font.ascent(), position.column}));
    const CellMetrics& cell = screenState().cell;
    // Adding the descent turns the base line into the bottom of its cell. With a height of 160 and
    // a descent of 40, row 280 gives 320 and so a top of 160. Rows above the screen are held at 0.
    return {std::max(0, roundedDown(position.row + cell.descent, cell.height) - cell.height),
            roundedDown(position.column, cell.width)};
}

int alignmentIndent(Alignment alignment, int spare) {
    const int indent = alignment == Alignment::Right ? spare : alignment == Alignment::Centred ? spare / 2 : 0;
    // On a text screen with cells 80 wide, a centred text with 400 to spare gets 200, which
    // becomes 160.
    return roundedDown(indent, screenState().graphicScreen ? kTenthsPerPixel : screenState().cell.width);
}

int drawCellRun(Point position, std::u16string_view characters, CellAttribute attribute, RunLayout layout) {
    const Run run = layOut(characters, attribute, layout);
    // Nothing to draw also leaves the cursor where it is.
    if (run.width == 0) return 0;
    const CellMetrics& font = fontOf(attribute).cell;
    const Point corner = lineCorner(position, font);
    // Without a target nothing is painted, but the cursor and the returned width still move on, so
    // the layout of a longer text stays the same.
    if (const DrawingTarget target; target) {
        const PixelRect box = target.place(toPixels(Rect::at(corner, {font.height, run.width})));
        screenState().rotatedText ? drawRotatedRun(target, box, run) : drawUprightRun(target, box, run);
    }
    // Counted from the corner after rounding, not from the position given. The cursor's row is
    // left to the caller.
    currentTextWindow().cursor.column = corner.column + run.width;
    return run.width;
}

void drawCellArray(Point position, std::span<const Cell> cells, int limit) {
    const Point cursor = currentTextWindow().cursor;
    const int end = position.column + limit;
    std::u16string characters;
    for (std::size_t index = 0; index < cells.size() && (limit <= 0 || position.column < end); ++index) {
        characters += cells[index].character;
        // Neighbours with the same attribute are drawn as one run; the last cell ends its run in
        // any case.
        if (index + 1 < cells.size() && cells[index + 1].attribute == cells[index].attribute) continue;
        // The loop's condition keeps this room above 0, which would otherwise mean no limit.
        const RunLayout layout{.limit = limit > 0 ? end - position.column : 0};
        position.column += drawCellRun(position, characters, cells[index].attribute, layout);
        characters.clear();
    }
    currentTextWindow().cursor = cursor;
}

Cell cellAt(Point position) {
    const DrawingTarget target;
    if (!target) return {};
    const PixelPoint corner = target.place(toPixels(lineCorner(position, screenState().cell)));
    return target.canvas().cellAt(target.canvas().cellsIn(PixelRect::at(corner, {})).corner());
}

Point cellPosition(CellPoint cell) {
    const CellMetrics& metrics = screenState().cell;
    // With cells 160 high and 80 wide and an ascent of 120, row 2 and column 3 give 440 and 240.
    return {cell.row * metrics.height + metrics.ascent(), cell.column * metrics.width};
}

void clearInWindow(Rect area, CellAttribute attribute) {
    const DrawingTarget target;
    if (!target || area.empty()) return;
    const PixelRect pixels = target.place(toPixels(onGrid(area)));
    target.canvas().fill(pixels, {u' ', attribute});
    target.changed(pixels);
}

void fillInWindow(Rect area, CellAttribute attribute, char character) {
    // Clearing comes first, as the lines of characters below may leave a rest at the right and at
    // the bottom. For a blank or a 0 it is all there is to do.
    clearInWindow(area, attribute);
    if (character == 0 || character == ' ' || area.empty()) return;
    const DrawingTarget target;
    if (!target) return;

    TextWindow& window = currentTextWindow();
    attribute = completedAttribute(attribute, window.style.text);
    const FontSlot& font = fontOf(attribute);
    // The canvas in the caller's coordinates: the offset that place() adds is taken off again.
    // Cutting the area to it keeps the lines no longer than what can be seen.
    const Rect whole = toTenths(target.canvas().bounds().moved(PixelPoint{} - target.place(PixelPoint{})));
    area = onGrid(area).intersected(whole);
    const char16_t glyph = glyphOfByte(character);
    // As many glyphs as fit whole: 12 for a width of 1000 and an advance of 80. The lower bound of
    // 1 keeps an advance of 0 from dividing by zero.
    const std::u16string line(area.width / std::max(1, glyphAdvance(font, glyph)), glyph);
    const Point cursor = window.cursor;
    for (int top = area.top; top + font.cell.height <= area.bottom(); top += font.cell.height) {
        drawCellRun({top + font.cell.ascent(), area.left}, line, attribute);
    }
    window.cursor = cursor;
}

void shiftScreenRect(Rect area, Point distance, CellAttribute attribute, char character) {
    if (!screenState().graphicScreen) {
        const CellMetrics& cell = screenState().cell;
        // Whole cells only, rounded towards 0: with a height of 160, a distance of 250 becomes 160
        // and one of -250 becomes -160.
        distance = {distance.row / cell.height * cell.height, distance.column / cell.width * cell.width};
    }
    if (distance == Point{}) return fillInWindow(area, attribute, character);
    const DrawingTarget target;
    if (!target || area.empty()) return;

    const ScreenUpdate update;
    const PixelRect pixels = target.place(toPixels(onGrid(area))).intersected(target.canvas().bounds());
    target.canvas().scroll(pixels, toPixels(distance));
    target.changed(pixels);
    // Taken back from the clipped pixels, so that the strips match the part that was really
    // scrolled.
    const Rect shifted = toTenths(pixels.moved(PixelPoint{} - target.place(PixelPoint{})));
    for (const Rect strip : uncoveredStrips(shifted, distance)) fillInWindow(strip, attribute, character);
}

void screenRectFill(Rect area, int shift, CellAttribute attribute) {
    shiftScreenRect(area, {shift, 0}, attribute, currentTextWindow().style.fillChar);
}

}  // namespace tuvak::inline screen
