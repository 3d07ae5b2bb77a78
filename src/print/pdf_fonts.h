#pragma once

// The fonts that PDF documents embed: one program for each family and weight, measured once for the process. Every
// font is written as two font dictionaries on one program: "N" for the WinAnsi range, and "H" for the Central
// European letters that WinAnsi lacks, in one code order for all ten.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "print/page_surface.h"

namespace tuvak::inline print {

constexpr int kFirstFontCode = 32;
constexpr int kLastAnsiCode = 255;
constexpr int kHighFontCodes = 68;
constexpr int kLastHighCode = kFirstFontCode + kHighFontCodes - 1;

struct PdfFont {
    std::string baseName;         ///< as the font dictionaries name it
    std::string program;          ///< the TrueType file, compressed
    std::size_t programSize = 0;  ///< before compression
    int ascent = 0;               ///< thousandths of the em square
    int descent = 0;
    int capHeight = 0;
    int italicAngle = 0;
    std::array<int, 4> box{};
    bool fixedPitch = false;
    std::array<int, kLastAnsiCode - kFirstFontCode + 1> ansiWidths{};
    std::array<int, kHighFontCodes> highWidths{};
};

/// Null when the system has no file for it; the error is then the caller's to raise.
const PdfFont* pdfFont(FontFamily family, bool bold);

/// The letter that names the family in resources: C, A, T, V or H.
char fontFamilyLetter(FontFamily family);
/// The installed family, of the same metrics, that stands for it.
const char* installedFontFamily(FontFamily family);
/// How much wider than the cell the family's glyphs are drawn, in hundredths, so that they fill it.
int fontFamilyScale(FontFamily family);

/// Where a character is drawn: in the "N" font or the "H" font, and under which code.
struct FontCode {
    bool high = false;
    std::uint8_t code = '!';
};
FontCode pdfFontCode(char16_t character);

/// What the "H" font's codes stand for, from kFirstFontCode on.
std::u16string_view highFontCharacters();
/// The glyph names of the same, for the font's encoding.
std::string_view highFontGlyphName(int index);

}  // namespace tuvak::inline print
