/*
 * Draws printed pages into a picture in memory, one pixel for each dot, and hands each finished
 * page to a callback. beginPage() replaces the picture with a white one, the drawing methods paint
 * into it, and endPage() delivers it, so drawing belongs between the two. Text goes through fonts
 * that are opened on first use and kept by style, then through glyph coverage blended over what
 * the page already shows.
 */
#include "print/bitmap_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "print/pdf_fonts.h"

namespace tuvak::inline print {
namespace {

constexpr int kFullCoverage = 255;

// Mixes each channel linearly by a coverage from 0 to 255: black over white at 51 gives 255 * 204
// / 255 = 204.
Rgb blend(Rgb under, Rgb over, int coverage) {
    const auto mix = [coverage](int below, int above) {
        return (below * (kFullCoverage - coverage) + above * coverage) / kFullCoverage;
    };
    return makeRgb(mix(redOf(under), redOf(over)), mix(greenOf(under), greenOf(over)),
                   mix(blueOf(under), blueOf(over)));
}

PixelRect pixelsOf(DotRect area) { return {area.top, area.left, area.height, area.width}; }

}  // namespace

BitmapSurface::BitmapSurface(const PageGeometry& geometry, PageDelivery deliver)
    : geometry_(geometry), deliver_(std::move(deliver)) {}

BitmapSurface::~BitmapSurface() = default;

bool BitmapSurface::beginPage() {
    page_ = Picture({geometry_.page.height, geometry_.page.width}, kWhiteRgb);
    // Counted here, so that endPage() passes the number of the page just drawn.
    ++pageNumber_;
    return true;
}

// Without a callback the page counts as delivered; otherwise the callback's answer is returned.
bool BitmapSurface::endPage() { return !deliver_ || deliver_(page_, pageNumber_); }

host::Font* BitmapSurface::fontFor(const TextStyle& style) {
    // Colour and cell width are not part of the key, so styles that differ only in these share a
    // font. The cache keeps ownership of the font returned.
    const FontKey key{style.family, style.bold, style.italic, style.emHeight()};
    auto& font = fonts_[key];
    // A font that could not be opened leaves an empty entry, and the next call tries again.
    if (!font) {
        host::FontRequest request;
        request.family = installedFontFamily(style.family);
        // The em square of a printed line: a little smaller than the line, as on paper.
        request.height = -std::max(1, style.emHeight() * 4 / 5);
        request.bold = style.bold;
        request.italic = style.italic;
        request.monospace = style.family == FontFamily::CourierNew;
        request.smooth = true;
        font = host::openFont(request);
    }
    return font.get();
}

void BitmapSurface::drawGlyph(const host::GlyphImage& glyph, DotPoint pen, Rgb colour) {
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            const int coverage = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
            if (coverage == 0) continue;
            // `top` counts upwards from the base line: with the pen at row 100 and a top of 20,
            // the image starts at row 80.
            const PixelPoint at{pen.row - glyph.top + row, pen.column + glyph.left + column};
            page_.set(at, blend(page_.at(at), colour, coverage));
        }
    }
}

void BitmapSurface::drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) {
    host::Font* font = fontFor(style);
    if (!font || text.empty()) return;
    const bool toCells = style.fixedPitch || style.family == FontFamily::CourierNew;
    int column = baseLine.column;
    for (const char16_t character : text) {
        const auto glyph = font->render(character);
        if (glyph) {
            // A glyph wider than its cell gives a negative value and overhangs on both sides.
            const int centring = style.fixedPitch ? (style.cellWidth - glyph->advance) / 2 : 0;
            drawGlyph(*glyph, {baseLine.row, column + centring}, style.colour);
        }
        // A character without a glyph still takes its cell, but has no width in proportional text.
        column += toCells ? style.cellWidth : glyph ? glyph->advance : 0;
    }
}

int BitmapSurface::measureText(std::u16string_view text, const TextStyle& style) {
    host::Font* font = fontFor(style);
    if (!font || style.fixedPitch || style.family == FontFamily::CourierNew)
        return PageSurface::measureText(text, style);
    // Adds up the same advances by which drawText() moves, so the two must change together.
    int width = 0;
    for (const char16_t character : text) {
        if (const auto glyph = font->render(character)) width += glyph->advance;
    }
    return width;
}

void BitmapSurface::fillRect(DotRect area, Rgb colour) { page_.fill(pixelsOf(area), colour); }

void BitmapSurface::drawLine(DotPoint from, DotPoint to, int width, Rgb colour) {
    const int pen = std::max(1, width);
    const int offset = pen / 2;
    if (from.row == to.row || from.column == to.column) {
        // Both ends are extended by the pen as well: a width of 3 on row 10 covers rows 9 to 11.
        const DotRect span = DotRect::fromEdges(
            std::min(from.row, to.row) - offset, std::min(from.column, to.column) - offset,
            std::max(from.row, to.row) - offset + pen, std::max(from.column, to.column) - offset + pen);
        page_.fill(pixelsOf(span), colour);
        return;
    }
    // At least 1, since equal points were handled as a straight line above; the divisions below
    // rely on it. Stepping along the longer axis moves at most one pixel at a time, which leaves
    // no gaps.
    const int steps = std::max(std::abs(to.row - from.row), std::abs(to.column - from.column));
    for (int step = 0; step <= steps; ++step) {
        const int row = from.row + (to.row - from.row) * step / steps;
        const int column = from.column + (to.column - from.column) * step / steps;
        page_.fill({row - offset, column - offset, pen, pen}, colour);
    }
}

bool BitmapSurface::drawPicture(DotRect area, const PagePicture& picture) {
    // A picture that is absent or has no area draws nothing and still counts as success.
    if (!picture.pixels || picture.pixels->size().height == 0 || picture.pixels->size().width == 0) return true;
    page_.pasteScaled(*picture.pixels, pixelsOf(area), page_.bounds());
    return true;
}

}  // namespace tuvak::inline print
