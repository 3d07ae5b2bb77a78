#pragma once

// The fonts that PDF documents embed: one program for each family and weight, measured once for the process. Every
// font is written as two font dictionaries on one program: "N" for the WinAnsi range, one byte a character, and "H"
// for every other character of the face, two bytes a character, which are the numbers of its glyphs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/font_files.h"
#include "print/page_surface.h"

namespace tuvak::inline print {

constexpr int kFirstFontCode = 32;
constexpr int kLastAnsiCode = 255;

struct PdfFont {
    std::string baseName;  ///< as the font dictionaries name it
    std::string program;   ///< the whole TrueType file, which a document cuts down to the glyphs it uses
    int ascent = 0;        ///< thousandths of the em square
    int descent = 0;
    int capHeight = 0;
    int italicAngle = 0;
    std::array<int, 4> box{};
    bool fixedPitch = false;
    std::array<int, kLastAnsiCode - kFirstFontCode + 1> ansiWidths{};
    std::vector<host::FontGlyph> glyphs;  ///< by character

    const host::FontGlyph* glyphOf(char16_t character) const;
};

/// Null when the system has no file for it; the error is then the caller's to raise.
const PdfFont* pdfFont(FontFamily family, bool bold);

/// The letter that names the family in resources: C, A, T, V or H.
char fontFamilyLetter(FontFamily family);
/// The installed family, of the same metrics, that stands for it.
const char* installedFontFamily(FontFamily family);

/// Where a character is drawn: in the "N" font under a WinAnsi byte, or in the "H" font under its glyph's number. A
/// character that the face lacks is drawn as "!".
struct FontCode {
    bool high = false;
    std::uint16_t code = '!';
    int width = 0;  ///< thousandths of the em square
};
FontCode pdfFontCode(const PdfFont& font, char16_t character);
/// The character of a WinAnsi byte; 0 for the five bytes that have none.
char16_t ansiCharacter(int code);

}  // namespace tuvak::inline print
