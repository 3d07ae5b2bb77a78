#include "screen/text_metrics.h"

#include <algorithm>

#include "screen/cell_font.h"
#include "screen/frames.h"
#include "screen/screen_fonts.h"
#include "screen/text_items.h"
#include "screen/text_window.h"

namespace tuvak::inline screen {
namespace {

/// The bytes of a text that become the first `units` of its wide form.
int bytesOfUnits(std::string_view text, int units) {
    std::size_t position = 0;
    for (; units > 0 && position < text.size(); position += codedSizeAt(text, position)) {
        units -= isAttributeCodeAt(text, position) ? static_cast<int>(kAttributeCodeSize) : 1;
    }
    return static_cast<int>(position);
}

void noteFont(TextExtent& extent, const FontSlot& font) {
    extent.ascent = std::max(extent.ascent, font.cell.ascent());
    extent.descent = std::max(extent.descent, font.cell.descent);
}

/// The base line of a text on the message line or on a side of the current window.
int frameLineRow(int line, const CellMetrics& font) {
    if (line == 0) return textWindow(kMessageWindow).edges.top + font.ascent();
    const Rect side = windowSideRect(line == 1 ? window_flag::kTopSide : window_flag::kBottomSide);
    return side.top + std::max(0, side.height - font.height) / 2 + font.ascent();
}

}  // namespace

TextExtent measureWideText(std::u16string_view text, CellAttribute attribute, int limit) {
    TextExtent extent{.endAttribute = attribute};
    int pieceWidth = 0;
    for (TextItems items(text, attribute); items.next(); extent.fittedLength = static_cast<int>(items.position())) {
        const FontSlot& font = fontOf(items.attribute());
        if (items.kind() == TextItems::Kind::LineFeed && limit > 0) break;
        if (items.kind() == TextItems::Kind::EndOfRun) {
            ++extent.runEnds;
            pieceWidth = 0;
        } else if (const int advance = items.advance(font); advance > 0) {
            if (limit > 0 && pieceWidth + advance > limit) break;
            pieceWidth += advance;
            extent.width = std::max(extent.width, pieceWidth);
            ++extent.visibleCharacters;
            noteFont(extent, font);
        }
        extent.endAttribute = items.attribute();
    }
    if (extent.visibleCharacters == 0) noteFont(extent, fontOf(extent.endAttribute));
    return extent;
}

TextExtent measureText(std::string_view text, CellAttribute attribute, int limit) {
    TextExtent extent = measureWideText(widenText(text), attribute, limit);
    extent.fittedLength = bytesOfUnits(text, extent.fittedLength);
    return extent;
}

int glyphAdvance(const FontSlot& font, char16_t character) {
    return font.proportional ? font.glyphs->glyph(character).advance * kTenthsPerPixel : font.cell.width;
}

std::u16string widenText(std::string_view text) { return textToWideAttr(text); }

AlignedText alignTextPosition(unsigned flags, Coordinate row, Coordinate column, std::string_view text,
                              CellAttribute attribute) {
    using namespace text_align;
    const bool onFrame = (flags & kReferenceMask) == kOnFrame;
    const bool inBaseWindow = (flags & kReferenceMask) == kInBaseWindow || (onFrame && row.value < 1);
    const TextWindowScope reference(inBaseWindow ? kBaseWindow : currentTextWindowIndex());
    const TextWindow& window = currentTextWindow();
    const int line = std::min(std::abs(row.value), 2);
    if (onFrame) attribute = line == 0 ? textWindow(kMessageWindow).style.text : window.style.frame;
    attribute = completedAttribute(attribute, window.style.text);

    const TextExtent extent = measureText(text, attribute);
    const Edges& edges = window.edges;
    Point position{edges.top + row.value * (row.inPixels ? kTenthsPerPixel : window.cell.height),
                   edges.left + column.value * (column.inPixels ? kTenthsPerPixel : window.cell.width)};
    const int spareWidth = edges.width() - extent.width;
    position.column += flags & kRight ? spareWidth : flags & kCentre ? spareWidth / 2 : window.margin;
    if (onFrame) {
        position.row = frameLineRow(line, fontOf(leadingAttribute(text, attribute)).cell);
    } else {
        const int spareHeight = edges.height() - extent.height();
        position.row += extent.ascent + (flags & kBottom ? spareHeight : flags & kMiddle ? spareHeight / 2 : 0);
    }
    return {toTenths(toPixels(position)), attribute};
}

}  // namespace tuvak::inline screen
