/*
 * Turns drawing calls given in dots into the operators of PDF page content. Text is mapped to font
 * codes, split into runs and written run by run; each rectangle, line or picture adds one closed
 * group of operators. Everything gathers in content_ from beginPage until endPage, which passes it
 * to the document. A font or picture that the document does not take is remembered in failed_ and
 * makes endPage fail.
 */
#include "print/pdf_surface.h"

#include <cstdio>
#include <vector>

#include "print/pdf_fonts.h"

namespace tuvak::inline print {
namespace {

constexpr long kFixedOne = 10000;
constexpr long kPointsPerInch = 72;
/// The slant of an italic face, in ten-thousandths of its height.
constexpr long kItalicSlant = 2100;

/// The decimal form, negative values too.
std::string fixed(long value) { return value < 0 ? "-" + pdfFormatFixed(-value) : pdfFormatFixed(value); }

}  // namespace

// At 300 dots per inch, 25 dots give 25 * 72 * 10000 / 300 = 60000, which is 6 points.
long PdfSurface::across(int dots) const { return dots * kPointsPerInch * kFixedOne / geometry_.dotsPerInch; }

// PDF counts upwards from the bottom edge and rows count down from the top, so row 0 becomes the
// full page height.
long PdfSurface::up(int dots) const { return across(geometry_.page.height - dots); }

std::string PdfSurface::colour(Rgb rgb, std::string_view operation) const {
    // Components are taken as parts of 256, so white is 0.9961.
    return pdfFormatFixed(redOf(rgb) * kFixedOne / 256) + pdfFormatFixed(greenOf(rgb) * kFixedOne / 256) +
           pdfFormatFixed(blueOf(rgb) * kFixedOne / 256) + std::string(operation) + '\n';
}

bool PdfSurface::beginPage() {
    // Round line caps and joins. endPage compares with this same text to tell that nothing was
    // drawn, so the two must change together.
    content_ = "1 J 1 j\n";
    open_ = true;
    return true;
}

bool PdfSurface::endPage() {
    if (!open_) return true;
    open_ = false;
    // After a failure the page is not passed on at all, and since beginPage leaves failed_ set,
    // later pages are refused as well.
    const bool written = !failed_ && document_.writePage(content_ == "1 J 1 j\n" ? std::string_view{} : content_,
                                                         {across(geometry_.page.width), across(geometry_.page.height)});
    content_.clear();
    return written;
}

// Expects at least one code, all with the same high flag, and a font that useFont has accepted;
// drawText sees to this.
void PdfSurface::showRun(std::span<const FontCode> codes, const TextStyle& style, long size, DotPoint at) {
    const PdfFont& font = *pdfFont(style.family, style.bold);
    const bool high = codes.front().high;
    const std::string name =
        std::string(1, fontFamilyLetter(style.family)) + (style.bold ? 'B' : 'N') + (high ? 'H' : 'N');
    const long slant = style.italic ? kItalicSlant : 0;
    content_ += "BT /" + name + ' ' + fixed(size) + "Tf " + colour(style.colour, "rg");
    // The fixed family is drawn as wide as its cells, as a printer draws a font of a given pitch; the others keep
    // their own widths.
    const int digit = font.ansiWidths['0' - kFirstFontCode];
    // With a cell of 6 points (60000), a digit 600 wide and a size of 12 points (120000) this
    // gives 8333, so glyphs are drawn at 0.8333 of their width.
    const long scale = font.fixedPitch && digit > 0 && size > 0
                           ? across(style.cellWidth) * 1000 * kFixedOne / (digit * size)
                           : kFixedOne;
    content_ += fixed(scale) + "0 " + fixed(slant) + "1 " + fixed(across(at.column)) + fixed(up(at.row)) + "Tm [";
    content_ += high ? '<' : '(';
    // In fixed pitch each glyph is moved on to the next cell, whatever its own advance.
    const long cell = size > 0 ? across(style.cellWidth) * 1000 * kFixedOne / (size * scale) : 0;
    const bool toCells = style.fixedPitch || font.fixedPitch;
    for (const FontCode& code : codes) {
        if (high) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code.code));
            content_ += hex;
        } else if (code.code == '(' || code.code == ')' || code.code == '\\') {
            content_ += '\\';
            content_ += static_cast<char>(code.code);
        } else if (code.code >= 128) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(code.code));
            content_ += octal;
        } else {
            content_ += static_cast<char>(code.code);
        }
        // TJ subtracts its numbers: a glyph 250 wide in a cell of 600 gives -350, which moves the
        // next one right. The matrix scales these numbers too, which is why cell was divided by
        // the scale.
        if (const long adjust = code.width - cell; toCells && adjust != 0)
            content_ += (high ? ">" : ")") + std::to_string(adjust) + (high ? " <" : " (");
    }
    content_ += high ? ">] TJ ET\n" : ")] TJ ET\n";
}

int PdfSurface::measure(std::span<const FontCode> codes, long size) const {
    long thousandths = 0;
    for (const FontCode& code : codes) thousandths += code.width;
    // Ten-thousandths of a point, then dots.
    const long width = thousandths * size / 1000;
    // A glyph 500 wide at 12 points has the width 60000, which at 300 dots per inch is 25 dots;
    // fractions are dropped.
    return static_cast<int>(width * geometry_.dotsPerInch / (kPointsPerInch * kFixedOne));
}

int PdfSurface::measureText(std::u16string_view text, const TextStyle& style) {
    const PdfFont* font = pdfFont(style.family, style.bold);
    if (!font || style.fixedPitch || font->fixedPitch) return PageSurface::measureText(text, style);
    std::vector<FontCode> codes;
    for (const char16_t character : text) codes.push_back(pdfFontCode(*font, character));
    return measure(codes, across(style.emHeight()));
}

void PdfSurface::drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) {
    if (!open_ || text.empty()) return;
    if (!document_.useFont(style.family, style.bold)) {
        // There is no result to return, so the failure waits for endPage.
        failed_ = true;
        return;
    }
    const PdfFont& font = *pdfFont(style.family, style.bold);
    const long size = across(style.emHeight());
    const bool toCells = style.fixedPitch || font.fixedPitch;
    std::vector<FontCode> codes;
    codes.reserve(text.size());
    for (const char16_t character : text) {
        codes.push_back(pdfFontCode(font, character));
        document_.noteCharacter(style.family, style.bold, character, codes.back());
    }
    const std::span<const FontCode> all(codes);
    std::size_t start = 0;
    int column = baseLine.column;
    while (start < all.size()) {
        // High codes use another font resource and are written in hex, so a run ends where the
        // flag changes.
        const bool high = all[start].high;
        std::size_t end = start + 1;
        while (end < all.size() && all[end].high == high) ++end;
        const auto run = all.subspan(start, end - start);
        showRun(run, style, size, {baseLine.row, column});
        // In cells of 30 dots, a run of 3 codes from column 100 puts the next run at 190.
        column += toCells ? static_cast<int>(run.size()) * style.cellWidth : measure(run, size);
        start = end;
    }
}

void PdfSurface::fillRect(DotRect area, Rgb rgb) {
    if (!open_ || area.empty()) return;
    // The rectangle starts at its lower left corner, hence the bottom; q and Q keep the colour
    // from later drawing.
    content_ += "q " + colour(rgb, "rg") + fixed(across(area.left)) + fixed(up(area.bottom())) +
                fixed(across(area.width)) + fixed(across(area.height)) + "re f Q\n";
}

void PdfSurface::drawLine(DotPoint from, DotPoint to, int width, Rgb rgb) {
    if (!open_) return;
    // PDF takes width 0 as the thinnest line a device can draw, so at least one dot is used. The
    // square caps (2 J) reach half the width past both ends.
    content_ += "q " + fixed(across(std::max(width, 1))) + "w 2 J " + colour(rgb, "RG") + fixed(across(from.column)) +
                fixed(up(from.row)) + "m " + fixed(across(to.column)) + fixed(up(to.row)) + "l S Q\n";
}

bool PdfSurface::drawPicture(DotRect area, const PagePicture& picture) {
    if (!open_ || area.empty()) return true;
    const auto number = document_.useImage(picture);
    if (!number) {
        failed_ = true;
        return false;
    }
    // An image fills the unit square; this matrix stretches it over the area.
    content_ += "q " + fixed(across(area.width)) + "0 0 " + fixed(across(area.height)) + fixed(across(area.left)) +
                fixed(up(area.bottom())) + "cm /im" + std::to_string(*number) + " Do Q\n";
    return true;
}

}  // namespace tuvak::inline print
