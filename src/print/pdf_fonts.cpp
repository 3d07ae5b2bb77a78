#include "print/pdf_fonts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "host/font_files.h"
#include "runtime/zlib_buffers.h"

namespace tuvak::inline print {
namespace {

constexpr char16_t kHighCharacters[] =
    u"\u010D\u0063\u02C7\u010F\u011B\u0065\u013E\u013A\u006C\u00B4\u0148\u006E\u0159\u0072\u0155\u0165\u016F\u0075"
    u"\u02DA\u015B\u0073\u017A\u007A\u0142\u0105\u0061\u015F\u017C\u02D9\u0103\u02D8\u0107\u0119\u0144\u0171\u02DD"
    u"\u010C\u0043\u010E\u0044\u011A\u0045\u013D\u0139\u004C\u0147\u004E\u0158\u0052\u0154\u0164\u0054\u016E\u0055"
    u"\u015A\u0053\u0179\u005A\u0141\u0104\u0041\u015E\u017B\u0102\u0106\u0118\u0143\u0170";
static_assert(std::size(kHighCharacters) - 1 == kHighFontCodes);

constexpr std::string_view kHighGlyphNames[] = {"ccaron",
                                                "c",
                                                "caron",
                                                "dcaron",
                                                "ecaron",
                                                "e",
                                                "lcaron",
                                                "lacute",
                                                "l",
                                                "acute",
                                                "ncaron",
                                                "n",
                                                "rcaron",
                                                "r",
                                                "racute",
                                                "tcaron",
                                                "uring",
                                                "u",
                                                "ring",
                                                "sacute",
                                                "s",
                                                "zacute",
                                                "z",
                                                "lslash",
                                                "aogonek",
                                                "a",
                                                "scedilla",
                                                "zdotaccent",
                                                "dotaccent",
                                                "abreve",
                                                "breve",
                                                "cacute",
                                                "eogonek",
                                                "nacute",
                                                "uhungarumlaut",
                                                "hungarumlaut",
                                                "Ccaron",
                                                "C",
                                                "Dcaron",
                                                "D",
                                                "Ecaron",
                                                "E",
                                                "Lcaron",
                                                "Lacute",
                                                "L",
                                                "Ncaron",
                                                "N",
                                                "Rcaron",
                                                "R",
                                                "Racute",
                                                "Tcaron",
                                                "T",
                                                "Uring",
                                                "U",
                                                "Sacute",
                                                "S",
                                                "Zacute",
                                                "Z",
                                                "Lslash",
                                                "Aogonek",
                                                "A",
                                                "Scedilla",
                                                "Zdotaccent",
                                                "Abreve",
                                                "Cacute",
                                                "Eogonek",
                                                "Nacute",
                                                "Uhungarumlaut"};
static_assert(std::size(kHighGlyphNames) == kHighFontCodes);

/// The characters of WinAnsi's codes 128 to 159; 0 where it has none.
constexpr char16_t kWinAnsiHigh[] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr int kWinAnsiHighFirst = 128;
constexpr int kWinAnsiHighLast = 159;
constexpr char16_t kDelete = 127;
constexpr char16_t kCapitalDStroke = 0x0110;
constexpr char16_t kSmallDStroke = 0x0111;
constexpr std::uint8_t kEthCode = 208;
constexpr std::uint8_t kSmallEthCode = 240;

struct FamilyFacts {
    char letter;
    std::string_view regular;
    std::string_view bold;
    const char* installed;  ///< the metric-compatible family that stands for it
    int scale;
};

constexpr FamilyFacts kFamilies[kFontFamilyCount] = {
    {'C', "CourierNew", "CourierNew,Bold", "Liberation Mono", 100},
    {'A', "Arial", "Arial,Bold", "Liberation Sans", 130},
    {'T', "TimesNewRoman", "TimesNewRoman,Bold", "Liberation Serif", 132},
    {'V', "Verdana", "Verdana,Bold", "DejaVu Sans", 120},
    {'H', "Tahoma", "Tahoma,Bold", "DejaVu Sans Condensed", 125},
};

const FamilyFacts& factsOf(FontFamily family) { return kFamilies[static_cast<int>(family)]; }

char16_t ansiCharacter(int code) {
    if (code >= kWinAnsiHighFirst && code <= kWinAnsiHighLast) return kWinAnsiHigh[code - kWinAnsiHighFirst];
    return static_cast<char16_t>(code);
}

std::unique_ptr<PdfFont> loadFont(FontFamily family, bool bold) {
    std::vector<char32_t> characters;
    for (int code = kFirstFontCode; code <= kLastAnsiCode; ++code) characters.push_back(ansiCharacter(code));
    for (const char16_t character : highFontCharacters()) characters.push_back(character);
    const FamilyFacts& facts = factsOf(family);
    const auto program = host::loadFontProgram(facts.installed, bold, characters);
    if (!program) return nullptr;
    auto compressed = flateCompress(program->bytes);
    if (!compressed) return nullptr;
    auto font = std::make_unique<PdfFont>();
    font->baseName = bold ? facts.bold : facts.regular;
    font->program = std::move(*compressed);
    font->programSize = program->bytes.size();
    font->ascent = program->ascent;
    font->descent = program->descent;
    font->capHeight = program->capHeight;
    font->italicAngle = program->italicAngle;
    font->box = program->box;
    font->fixedPitch = program->fixedPitch;
    const auto ansiEnd = program->advances.begin() + static_cast<long>(font->ansiWidths.size());
    std::copy(program->advances.begin(), ansiEnd, font->ansiWidths.begin());
    std::copy(ansiEnd, program->advances.end(), font->highWidths.begin());
    return font;
}

}  // namespace

FontFamily fontFamilyOfFace(std::string_view faceName) {
    constexpr std::string_view kPrefixes[] = {"Cour", "Aria", "Time", "Verd", "Taho"};
    for (int index = 0; index < kFontFamilyCount; ++index) {
        if (faceName.starts_with(kPrefixes[index])) return static_cast<FontFamily>(index);
    }
    return FontFamily::CourierNew;
}

const PdfFont* pdfFont(FontFamily family, bool bold) {
    static std::mutex lock;
    static std::array<std::unique_ptr<PdfFont>, 2 * kFontFamilyCount> fonts;
    const std::lock_guard guard(lock);
    auto& font = fonts[static_cast<std::size_t>(static_cast<int>(family) * 2 + (bold ? 1 : 0))];
    if (!font) font = loadFont(family, bold);
    return font.get();
}

char fontFamilyLetter(FontFamily family) { return factsOf(family).letter; }

int fontFamilyScale(FontFamily family) { return factsOf(family).scale; }

const char* installedFontFamily(FontFamily family) { return factsOf(family).installed; }

FontCode pdfFontCode(char16_t character) {
    if (character == kDelete || character < kFirstFontCode) return {false, ' '};
    if (character < kWinAnsiHighFirst || (character > kWinAnsiHighLast && character <= kLastAnsiCode))
        return {false, static_cast<std::uint8_t>(character)};
    if (character == kCapitalDStroke) return {false, kEthCode};
    if (character == kSmallDStroke) return {false, kSmallEthCode};
    for (int code = kWinAnsiHighFirst; code <= kWinAnsiHighLast; ++code) {
        if (character != 0 && kWinAnsiHigh[code - kWinAnsiHighFirst] == character)
            return {false, static_cast<std::uint8_t>(code)};
    }
    const std::u16string_view high = highFontCharacters();
    if (const auto at = high.find(character); at != std::u16string_view::npos && character > kLastAnsiCode)
        return {true, static_cast<std::uint8_t>(kFirstFontCode + at)};
    return {};
}

std::u16string_view highFontCharacters() { return {kHighCharacters, kHighFontCodes}; }

std::string_view highFontGlyphName(int index) { return kHighGlyphNames[index]; }

}  // namespace tuvak::inline print
