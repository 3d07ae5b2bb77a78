#pragma once

// The characters of the code pages and the families of accented letters. For code_page.cpp and letters.cpp only.

#include <array>
#include <optional>
#include <string_view>

#include "runtime/code_page.h"

namespace tuvak::inline runtime::character_tables {

using namespace std::string_view_literals;

inline constexpr std::size_t kPageCount = 6;
inline constexpr std::size_t kAsciiCount = 128;
inline constexpr std::size_t kByteCount = 256;

/// The bytes 128 to 255 of each page; 0 where nothing is assigned.
inline constexpr std::array<std::u16string_view, kPageCount> kUpperHalves = {
    // KOI8-CS with our symbols and line drawing
    u"€ºß«»‰©™±ø\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    u"\0\0\0\0\0\0\0\0┙┕┑┍„§┌└│┴├┤┼┬┐─┘╒╘╧╞╡╪╤"
    u"╔á╚čďěŕ║üíůĺľöňóôäřšťú╩é╠ýž╣╬█╦╗"
    u"▄Á▀ČĎĚŔ▐ÜÍŮĹĽÖŇÓÔÄŘŠŤÚ▒É═ÝŽ▌╝░╕╛"sv,
    // Kamenický
    u"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘť"
    u"áíóúňŇŮÔšřŕŔ¼§«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"sv,
    // CP852
    u"ÇüéâäůćçłëŐőîŹÄĆÉĹĺôöĽľŚśÖÜŤťŁ×č"
    u"áíóúĄąŽžĘę¬źČş«»░▒▓│┤ÁÂĚŞ╣║╗╝Żż┐"
    u"└┴┬├─┼Ăă╚╔╩╦╠═╬¤đĐĎËďŇÍÎě┘┌█▄ŢŮ▀"
    u"ÓßÔŃńňŠšŔÚŕŰýÝţ´\u00AD˝˛ˇ˘§÷¸°¨˙űŘř■\u00A0"sv,
    // ISO 8859-2
    u"\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    u"\u00A0Ą˘Ł¤ĽŚ§¨ŠŞŤŹ\u00ADŽŻ°ą˛ł´ľśˇ¸šşťź˝žż"
    u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    u"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙"sv,
    // ASCII
    u""sv,
    // Windows-1250
    u"€\0‚\0„…†‡\0‰Š‹ŚŤŽŹ\0‘’“”•–—\0™š›śťžź"
    u"\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż"
    u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    u"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙"sv,
};

/// What the screen draws for the bytes 0 to 31.
inline constexpr std::u16string_view kControlPictures = u" ☺☻♥♦♣♠•◘ ◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

/// A base letter and its accented forms, the same ones in both cases.
struct Family {
    std::u16string_view upper;
    std::u16string_view lower;
};

inline constexpr Family kLatinFamilies[] = {
    {u"AÁĂÅÄÀÂÃĀÆĄ", u"aáăåäàâãāæą"},
    {u"CĆČĈĊÇ", u"cćčĉċç"},
    {u"DĎĐ", u"dďđ"},
    {u"EÉĚĔËÈÊĖĒĘ", u"eéěĕëèêėēę"},
    {u"GĞĜĠĢ", u"gğĝġģ"},
    {u"HĤĦ", u"hĥħ"},
    {u"IÍĬÏÌÎĨĪĮ", u"iíĭïìîĩīį"},
    {u"JĴ", u"jĵ"},
    {u"KĶ", u"kķ"},
    {u"LĹĽĿŁĻ", u"lĺľŀłļ"},
    {u"NŃŇÑŅ", u"nńňñņ"},
    {u"OÓŎÖŐÒÔÕŌŒØ", u"oóŏöőòôõōœø"},
    {u"RŔŘŖ", u"rŕřŗ"},
    {u"SŚŠŜŞ", u"sśšŝş"},
    {u"TŤŦŢ", u"tťŧţ"},
    {u"UÚŬŮÜŰÙÛŨŪŲ", u"uúŭůüűùûũūų"},
    {u"WŴ", u"wŵ"},
    {u"YÝŸŶ", u"yýÿŷ"},
    {u"ZŹŽŻ", u"zźžż"},
};

/// The table that serves a page: KOI8-CS for a number that has none.
constexpr std::size_t tableIndex(CodePage page) {
    const auto index = static_cast<std::size_t>(page);
    return index < kPageCount ? index : 0;
}

constexpr char16_t unitOf(unsigned char byte, std::size_t table) {
    if (byte < kAsciiCount) return byte;
    return kUpperHalves[table].empty() ? 0 : kUpperHalves[table][byte - kAsciiCount];
}

struct LetterForms {
    char16_t upper;
    char16_t lower;
    char16_t base;  ///< in the letter's own case
};

/// Nothing for what is no Latin letter.
[[nodiscard]] constexpr std::optional<LetterForms> formsOf(char16_t unit) {
    constexpr char16_t kCaseBit = 'a' - 'A';
    if (unit < kAsciiCount) {
        const auto lower = static_cast<char16_t>(unit | kCaseBit);
        if (lower < 'a' || lower > 'z') return std::nullopt;
        return LetterForms{static_cast<char16_t>(lower - kCaseBit), lower, unit};
    }
    for (const Family& family : kLatinFamilies) {
        for (const std::u16string_view forms : {family.upper, family.lower}) {
            const std::size_t at = forms.find(unit);
            if (at != forms.npos) return LetterForms{family.upper[at], family.lower[at], forms.front()};
        }
    }
    return std::nullopt;
}

/// Makes the case functions follow the internal page.
void useCaseTablesOf(CodePage page);

}  // namespace tuvak::inline runtime::character_tables
