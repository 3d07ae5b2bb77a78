/*
 * Finds the font program that stands for a family and weight, and decides how a character is drawn
 * with it. pdfFont() loads a program on first use and keeps it in state shared by the process.
 * loadFont() also measures the one-byte codes, so pdfFontCode() can answer with a code and its
 * width from memory. The tables of families are indexed by the value of FontFamily, so their order
 * must follow it.
 */
#include "print/pdf_fonts.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "print/process_state.h"

namespace tuvak::inline print {
namespace {

/// The characters of WinAnsi's codes 128 to 159; 0 where it has none.
constexpr char16_t kWinAnsiHigh[] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr int kWinAnsiHighFirst = 128;
constexpr int kWinAnsiHighLast = 159;
constexpr char16_t kDelete = 127;

struct FamilyFacts {
    char letter;
    std::string_view regular;
    std::string_view bold;
    const char* installed;  ///< the metric-compatible family that stands for it
};

constexpr FamilyFacts kFamilies[kFontFamilyCount] = {
    {'C', "CourierNew", "CourierNew,Bold", "Liberation Mono"},        {'A', "Arial", "Arial,Bold", "Liberation Sans"},
    {'T', "TimesNewRoman", "TimesNewRoman,Bold", "Liberation Serif"}, {'V', "Verdana", "Verdana,Bold", "DejaVu Sans"},
    {'H', "Tahoma", "Tahoma,Bold", "DejaVu Sans Condensed"},
};

const FamilyFacts& factsOf(FontFamily family) { return kFamilies[static_cast<int>(family)]; }

std::unique_ptr<PdfFont> loadFont(FontFamily family, bool bold) {
    const FamilyFacts& facts = factsOf(family);
    auto program = host::loadFontProgram(facts.installed, bold);
    if (!program) return nullptr;
    auto font = std::make_unique<PdfFont>();
    font->baseName = bold ? facts.bold : facts.regular;
    font->program = std::move(program->bytes);
    font->ascent = program->ascent;
    font->descent = program->descent;
    font->capHeight = program->capHeight;
    font->italicAngle = program->italicAngle;
    font->box = program->box;
    font->fixedPitch = program->fixedPitch;
    font->glyphs = std::move(program->glyphs);
    // Runs after the glyphs are in place, since glyphOf() searches them. Code 32 fills index 0 and
    // 255 index 223; a character the face lacks counts as 0 wide.
    for (int code = kFirstFontCode; code <= kLastAnsiCode; ++code) {
        const host::FontGlyph* glyph = font->glyphOf(ansiCharacter(code));
        font->ansiWidths[static_cast<std::size_t>(code - kFirstFontCode)] = glyph ? glyph->advance : 0;
    }
    return font;
}

/// The WinAnsi byte of a character, or 0.
int ansiCodeOf(char16_t character) {
    // Below 128 and from 160 to 255 byte and character are equal. The rest is looked up: 0x20AC
    // gives 128, and 0x0141 gives 0.
    if (character < kWinAnsiHighFirst || (character > kWinAnsiHighLast && character <= kLastAnsiCode)) return character;
    for (int code = kWinAnsiHighFirst; code <= kWinAnsiHighLast; ++code) {
        if (kWinAnsiHigh[code - kWinAnsiHighFirst] == character) return code;
    }
    return 0;
}

}  // namespace

const host::FontGlyph* PdfFont::glyphOf(char16_t character) const {
    // The binary search relies on the glyphs being sorted by character.
    const auto found = std::ranges::lower_bound(glyphs, character, {}, &host::FontGlyph::character);
    return found != glyphs.end() && found->character == character ? &*found : nullptr;
}

FontFamily fontFamilyOfFace(std::string_view faceName) {
    // Compares four letters, case included: "Arial Narrow" counts as Arial, while "arial" or an
    // unknown name ends as Courier New.
    constexpr std::string_view kPrefixes[] = {"Cour", "Aria", "Time", "Verd", "Taho"};
    for (int index = 0; index < kFontFamilyCount; ++index) {
        if (faceName.starts_with(kPrefixes[index])) return static_cast<FontFamily>(index);
    }
    return FontFamily::CourierNew;
}

struct PdfFonts {
    std::mutex lock;
    std::array<std::unique_ptr<PdfFont>, 2 * kFontFamilyCount> fonts;
};

const PdfFont* pdfFont(FontFamily family, bool bold) {
    PdfFonts& loaded = printProcess().pdfFonts.get();
    const std::lock_guard guard(loaded.lock);
    auto& font = loaded.fonts[static_cast<std::size_t>(static_cast<int>(family) * 2 + (bold ? 1 : 0))];
    // A failed load leaves the slot empty, so the next call tries again. A filled slot is not
    // replaced, which keeps the pointer valid after the lock is released.
    if (!font) font = loadFont(family, bold);
    return font.get();
}

char fontFamilyLetter(FontFamily family) { return factsOf(family).letter; }

const char* installedFontFamily(FontFamily family) { return factsOf(family).installed; }

char16_t ansiCharacter(int code) {
    if (code >= kWinAnsiHighFirst && code <= kWinAnsiHighLast) return kWinAnsiHigh[code - kWinAnsiHighFirst];
    return static_cast<char16_t>(code);
}

// The glyph is looked up before the byte, so a WinAnsi character that the face lacks still turns
// into "!". Control characters become a space first. 0x0141 has no byte, so a face that has it
// draws it by glyph number in the "H" font.
FontCode pdfFontCode(const PdfFont& font, char16_t character) {
    const auto ansi = [&font](int code) {
        return FontCode{false, static_cast<std::uint16_t>(code),
                        font.ansiWidths[static_cast<std::size_t>(code - kFirstFontCode)]};
    };
    if (character == kDelete || character < kFirstFontCode) return ansi(' ');
    const host::FontGlyph* glyph = font.glyphOf(character);
    if (!glyph) return ansi('!');
    if (const int code = ansiCodeOf(character); code != 0) return ansi(code);
    return {true, glyph->glyph, glyph->advance};
}

}  // namespace tuvak::inline print
