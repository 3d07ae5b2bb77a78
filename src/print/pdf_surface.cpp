#include "print/pdf_surface.h"

#include <cstdio>

#include "print/pdf_fonts.h"

namespace tuvak::inline print {
namespace {

constexpr long kFixedOne = 10000;
constexpr long kPointsPerInch = 72;
constexpr int kFontSize = 12;
constexpr long kFontSizeFixed = kFontSize * kFixedOne;
/// A cell of 1/10 inch holds a glyph of the fixed family at scale 1.
constexpr long kCellsPerInch = 10;
/// Of the line height, for a slanted face.
constexpr long kItalicSlant = 2100;

/// The decimal form, negative values too.
std::string fixed(long value) { return value < 0 ? "-" + pdfFormatFixed(-value) : pdfFormatFixed(value); }

}  // namespace

long PdfSurface::across(int dots) const { return dots * kPointsPerInch * kFixedOne / geometry_.dotsPerInch; }

long PdfSurface::up(int dots) const { return across(geometry_.page.height - dots); }

std::string PdfSurface::colour(Rgb rgb, std::string_view operation) const {
    // Components are taken as parts of 256, so white is 0.9961.
    return pdfFormatFixed(redOf(rgb) * kFixedOne / 256) + pdfFormatFixed(greenOf(rgb) * kFixedOne / 256) +
           pdfFormatFixed(blueOf(rgb) * kFixedOne / 256) + std::string(operation) + '\n';
}

bool PdfSurface::beginPage() {
    content_ = "1 J 1 j\n";
    open_ = true;
    return true;
}

bool PdfSurface::endPage() {
    if (!open_) return true;
    open_ = false;
    const bool written = !failed_ && document_.writePage(content_ == "1 J 1 j\n" ? std::string_view{} : content_,
                                                         {across(geometry_.page.width), across(geometry_.page.height)});
    content_.clear();
    return written;
}

void PdfSurface::showRun(std::u16string_view text, bool high, const TextStyle& style, long scale, DotPoint at) {
    const PdfFont& font = *pdfFont(style.family, style.bold);
    const std::string name =
        std::string(1, fontFamilyLetter(style.family)) + (style.bold ? 'B' : 'N') + (high ? 'H' : 'N');
    const long lineScale = across(style.lineHeight) / kFontSize;
    const long slant = style.italic ? lineScale * kItalicSlant / kFixedOne : 0;
    content_ += "BT /" + name + ' ' + std::to_string(kFontSize) + " Tf " + colour(style.colour, "rg");
    content_ +=
        fixed(scale) + "0 " + fixed(slant) + fixed(lineScale) + fixed(across(at.column)) + fixed(up(at.row)) + "Tm [(";
    // In fixed pitch each glyph is moved on to the next cell, whatever its own advance.
    const long cell = scale > 0 ? across(style.cellWidth) * 1000 / (kFontSize * scale) : 0;
    const bool toCells = style.fixedPitch || font.fixedPitch;
    for (const char16_t character : text) {
        const FontCode code = pdfFontCode(character);
        const unsigned char byte = code.code;
        if (byte == '(' || byte == ')' || byte == '\\') {
            content_ += '\\';
            content_ += static_cast<char>(byte);
        } else if (byte >= 128) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            content_ += octal;
        } else {
            content_ += static_cast<char>(byte);
        }
        const int width = high ? font.highWidths[byte - kFirstFontCode] : font.ansiWidths[byte - kFirstFontCode];
        if (const long adjust = width - cell; toCells && adjust != 0) content_ += ")" + std::to_string(adjust) + " (";
    }
    content_ += ")] TJ ET\n";
}

int PdfSurface::measure(std::u16string_view text, const PdfFont& font, long scale) const {
    long thousandths = 0;
    for (const char16_t character : text) {
        const FontCode code = pdfFontCode(character);
        thousandths +=
            code.high ? font.highWidths[code.code - kFirstFontCode] : font.ansiWidths[code.code - kFirstFontCode];
    }
    // Ten-thousandths of a point, then dots.
    const long width = thousandths * kFontSize * scale / 1000;
    return static_cast<int>(width * geometry_.dotsPerInch / (kPointsPerInch * kFixedOne));
}

void PdfSurface::drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) {
    if (!open_ || text.empty()) return;
    if (!document_.useFont(style.family, style.bold)) {
        failed_ = true;
        return;
    }
    // The scale that makes a glyph of the fixed family one cell wide, widened for the proportional ones.
    const long scale = static_cast<long>(style.cellWidth) * kCellsPerInch * kFixedOne / geometry_.dotsPerInch *
                       fontFamilyScale(style.family) / 100;
    const PdfFont& font = *pdfFont(style.family, style.bold);
    const bool toCells = style.fixedPitch || font.fixedPitch;
    std::size_t start = 0;
    int column = baseLine.column;
    while (start < text.size()) {
        const bool high = pdfFontCode(text[start]).high;
        std::size_t end = start + 1;
        while (end < text.size() && pdfFontCode(text[end]).high == high) ++end;
        const std::u16string_view run = text.substr(start, end - start);
        showRun(run, high, style, scale, {baseLine.row, column});
        column += toCells ? static_cast<int>(run.size()) * style.cellWidth : measure(run, font, scale);
        start = end;
    }
}

void PdfSurface::fillRect(DotRect area, Rgb rgb) {
    if (!open_ || area.empty()) return;
    content_ += "q " + colour(rgb, "rg") + fixed(across(area.left)) + fixed(up(area.bottom())) +
                fixed(across(area.width)) + fixed(across(area.height)) + "re f Q\n";
}

void PdfSurface::drawLine(DotPoint from, DotPoint to, int width, Rgb rgb) {
    if (!open_) return;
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
    content_ += "q " + fixed(across(area.width)) + "0 0 " + fixed(across(area.height)) + fixed(across(area.left)) +
                fixed(up(area.bottom())) + "cm /im" + std::to_string(*number) + " Do Q\n";
    return true;
}

}  // namespace tuvak::inline print
