/*
 * Turns digits or text into a list of bars and characters measured in modules, and draws such a
 * list on a page. The symbol functions drive a ModuleWriter, which moves a position from the left
 * quiet zone to the right one and records bars and text cells on the way. An EAN add-on is built
 * as a symbol of its own and then shifted behind the main one. Dots come in only with a
 * BarDrawing, whose size() has to reserve the same room that drawBarSymbol() fills.
 */
#include "print/barcodes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "runtime/code_page.h"

namespace tuvak::inline print {
namespace {

constexpr int kEanDigitModules = 7;
constexpr int kGuardLonger = 5;
constexpr std::string_view kNormalGuard = "101";
constexpr std::string_view kCentreGuard = "01010";
constexpr std::string_view kAddOnStart = "1011";
constexpr std::string_view kAddOnSeparator = "01";

/// Code set A (L); set C (R) is its complement and set B (G) the mirror of R.
constexpr std::array<std::uint8_t, 10> kSetA = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
/// Of digits 2 to 7 of an EAN-13, by its first digit: a 1 bit (first digit most significant) takes set B.
constexpr std::array<std::uint8_t, 10> kEan13Parity = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// Indexed by the check value of the five digits; the highest of the five bits belongs to the first
// digit, and a 1 takes set B.
constexpr std::array<std::uint8_t, 10> kEan5Parity = {24, 20, 18, 17, 12, 6, 3, 10, 9, 5};
// Stored negated in `Bar::longer`, which makes the drawing lower the top of the bar instead of its
// bottom.
constexpr int kAddOnDrop = 9;

enum class DigitSet { A, B, C };

// Seven modules, the leftmost in the highest bit. For digit 0, set A is 0001101, its complement C
// is 1110010, and that read backwards gives B, 0100111.
std::uint8_t pattern(int digit, DigitSet set) {
    const std::uint8_t a = kSetA[static_cast<std::size_t>(digit)];
    const std::uint8_t c = ~a & 0x7F;
    if (set == DigitSet::A) return a;
    if (set == DigitSet::C) return c;
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < kEanDigitModules; ++bit) mirrored |= ((c >> bit) & 1) << (kEanDigitModules - 1 - bit);
    return mirrored;
}

/// Appends modules, merging neighbouring dark ones into one bar.
class ModuleWriter {
public:
    explicit ModuleWriter(BarSymbol& symbol) : symbol_(symbol) {}

    void advance(int modules) { at_ += modules; }
    int position() const { return at_; }

    void bar(int width, int longer = 0) {
        auto& bars = symbol_.bars;
        // Bars of different length stay apart even where they touch, so a guard never lengthens a
        // digit's bar. Within a digit, 0001101 yields a bar two wide at 3 and one at 6.
        if (!bars.empty() && bars.back().start + bars.back().width == at_ && bars.back().longer == longer) {
            bars.back().width += width;
        } else {
            bars.push_back({at_, width, longer});
        }
        at_ += width;
    }
    void modules(std::string_view bits, int longer = 0) {
        for (const char bit : bits) bit == '1' ? bar(1, longer) : advance(1);
    }
    // The text cell is recorded before the modules move the position, so it starts with the
    // digit's own modules.
    void digit(int value, DigitSet set) {
        symbol_.text.push_back({at_, kEanDigitModules, static_cast<char>('0' + value)});
        const std::uint8_t bits = pattern(value, set);
        for (int bit = kEanDigitModules - 1; bit >= 0; --bit) (bits >> bit & 1) != 0 ? bar(1) : advance(1);
    }
    // Call it last: the width is taken from the position reached so far.
    void finish(int quietZone) { symbol_.width = at_ + quietZone; }

private:
    BarSymbol& symbol_;
    int at_ = 0;
};

int digitAt(std::string_view digits, std::size_t index) { return digits[index] - '0'; }

BarSymbol ean13(std::string_view digits) {
    BarSymbol symbol;
    ModuleWriter out(symbol);
    const int first = digitAt(digits, 0);
    out.advance(2);
    // The first digit has no bars of its own. It is only shown, in the quiet zone of 11 modules (2
    // + 7 + 2), and is encoded by the sets that the next six digits take.
    symbol.text.push_back({0, kEanDigitModules, digits[0]});
    out.advance(kEanDigitModules + 2);
    out.modules(kNormalGuard, kGuardLonger);
    for (std::size_t index = 1; index <= 6; ++index) {
        // For a first digit of 4 the parity is 010011, so the digits at indices 2, 5 and 6 take
        // set B.
        const bool setB = (kEan13Parity[static_cast<std::size_t>(first)] >> (6 - index) & 1) != 0;
        out.digit(digitAt(digits, index), setB ? DigitSet::B : DigitSet::A);
    }
    out.modules(kCentreGuard, kGuardLonger);
    for (std::size_t index = 7; index < 12; ++index) out.digit(digitAt(digits, index), DigitSet::C);
    // A 13th digit in the input is not read; the computed one is drawn and shown in its place.
    out.digit(eanCheckDigit(digits.substr(0, 12)), DigitSet::C);
    out.modules(kNormalGuard, kGuardLonger);
    out.finish(7);
    return symbol;
}

// Both halves use a fixed set, A on the left and C on the right, so no parity is needed. The
// symbol is 81 modules wide: 7 + 3 + 28 + 5 + 28 + 3 + 7.
BarSymbol ean8(std::string_view digits) {
    BarSymbol symbol;
    ModuleWriter out(symbol);
    out.advance(7);
    out.modules(kNormalGuard, kGuardLonger);
    for (std::size_t index = 0; index < 4; ++index) out.digit(digitAt(digits, index), DigitSet::A);
    out.modules(kCentreGuard, kGuardLonger);
    for (std::size_t index = 4; index < 7; ++index) out.digit(digitAt(digits, index), DigitSet::C);
    out.digit(eanCheckDigit(digits.substr(0, 7)), DigitSet::C);
    out.modules(kNormalGuard, kGuardLonger);
    out.finish(7);
    return symbol;
}

/// An add-on drawn behind a symbol, from that symbol's right edge.
void appendAddOn(BarSymbol& symbol, std::string_view digits) {
    BarSymbol addOn;
    ModuleWriter out(addOn);
    out.modules(kAddOnStart);
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    std::uint8_t parity = 0;
    if (digits.size() == 2) {
        // The two bits are simply the remainder by 4: for 53 it is 1, binary 01, so the first
        // digit takes set A and the second set B.
        parity = static_cast<std::uint8_t>((value % 4) / 2 << 1 | (value % 4) % 2);
    } else {
        // The check value is not drawn; it shows only in the choice of sets. For 52495 it is 3 *
        // 14 + 9 * 11 = 141, so 1, whose parity 20 (10100) puts the first and third digits in set
        // B.
        const int check = (3 * (digitAt(digits, 0) + digitAt(digits, 2) + digitAt(digits, 4)) +
                           9 * (digitAt(digits, 1) + digitAt(digits, 3))) %
                          10;
        parity = kEan5Parity[static_cast<std::size_t>(check)];
    }
    for (std::size_t index = 0; index < digits.size(); ++index) {
        if (index > 0) out.modules(kAddOnSeparator);
        const bool setB = (parity >> (digits.size() - 1 - index) & 1) != 0;
        out.digit(digitAt(digits, index), setB ? DigitSet::B : DigitSet::A);
    }
    out.finish(7);
    // The width includes the right quiet zone, which thus becomes the gap before the add-on. It
    // must be read before the add-on's width is added below.
    const int offset = symbol.width;
    for (Bar bar : addOn.bars) {
        bar.start += offset;
        bar.longer = -kAddOnDrop;
        symbol.bars.push_back(bar);
    }
    for (SymbolCharacter character : addOn.text) {
        character.start += offset;
        symbol.text.push_back(character);
    }
    symbol.width += addOn.width;
}

struct Options {
    bool check = true;
    TextPlace place = TextPlace::Above;
};

// Removes the option prefix from the caller's text, so it has to run before the text is encoded.
// "~5" leaves the check character out (5 & 4) and puts the text below (5 & 3 is 1). "~7" is no
// option and stays part of the text.
Options readOptions(std::string_view& text) {
    Options options;
    if (text.size() >= 2 && text[0] == '~' && text[1] >= '0' && text[1] <= '6') {
        const int value = text[1] - '0';
        options.check = (value & 4) == 0;
        options.place = (value & 3) == 1 ? TextPlace::Below : (value & 3) == 2 ? TextPlace::None : TextPlace::Above;
        text.remove_prefix(2);
    }
    return options;
}

// Nine elements, bar first; "w" wide (three modules), "n" narrow. In the order of the check values.
constexpr std::string_view kCode39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::string_view kCode39Patterns[] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn",
    "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn",
    "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww",
    "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn",
    "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn"};
constexpr std::string_view kCode39StartStop = "nwnnwnwnn";
constexpr int kCode39Wide = 3;
constexpr int kCode39Modulus = 43;
constexpr int kLinearQuietZone = 10;

// Elements alternate between bar and gap, starting and ending with a bar. The extra module at the
// end is the narrow gap that parts one character from the next; "0" takes 15 modules and this one.
void code39Character(ModuleWriter& out, std::string_view elements) {
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const int width = elements[index] == 'w' ? kCode39Wide : 1;
        index % 2 == 0 ? out.bar(width) : out.advance(width);
    }
    out.advance(1);
}

// Six element widths, bar first, by value; the stop has seven.
constexpr std::string_view kCode128Patterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// Both the pattern drawn first and the starting value of the check sum.
constexpr int kStartB = 104;
constexpr int kStop = 106;
constexpr int kCode128Modulus = 103;
constexpr int kCode128Offset = 32;
// Less the offset this is 106, the last index of the pattern table; a higher character would read
// beyond it.
constexpr int kHighestCode128Character = 138;

// The value must be an index of the table, 0 to 106. A pattern of six widths ends with a gap; the
// stop has a seventh, so that it ends with a bar.
void code128Value(ModuleWriter& out, int value) {
    const std::string_view elements = kCode128Patterns[value];
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const int width = elements[index] - '0';
        index % 2 == 0 ? out.bar(width) : out.advance(width);
    }
}

// True for an empty text as well, which eanSymbol() then turns away by its length.
bool allDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Weighing from the right lets one function serve 7, 12 or any other number of digits. 5512345
// sums to 53 and gives 7.
int eanCheckDigit(std::string_view digits) {
    int sum = 0;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // Counted from the right, the digit next to the check digit weighs 3.
        const bool heavy = (digits.size() - index) % 2 == 1;
        sum += digitAt(digits, index) * (heavy ? 3 : 1);
    }
    // The outer remainder turns 10 into 0: 1234567 sums to 60, so its check digit is 0.
    return (10 - sum % 10) % 10;
}

BarSymbol eanSymbol(std::string_view digits) {
    if (!allDigits(digits)) return {};
    switch (digits.size()) {
        case 7:
        case 8: return ean8(digits);
        case 12:
        case 13: return ean13(digits);
        case 14:
        case 15:
        case 17:
        case 18: {
            // 14 and 17 digits leave 12 for the main symbol, 15 and 18 leave 13.
            const std::size_t addOn = digits.size() <= 15 ? 2 : 5;
            BarSymbol symbol = ean13(digits.substr(0, digits.size() - addOn));
            appendAddOn(symbol, digits.substr(digits.size() - addOn));
            return symbol;
        }
        default: return {};
    }
}

BarSymbol code39Symbol(std::string_view text) {
    const Options options = readOptions(text);
    BarSymbol symbol;
    symbol.textPlace = options.place;
    ModuleWriter out(symbol);
    out.advance(kLinearQuietZone);
    code39Character(out, kCode39StartStop);
    int sum = 0;
    for (const char c : text) {
        const std::size_t value = kCode39Characters.find(c);
        if (value == std::string_view::npos) continue;
        sum += static_cast<int>(value);
        const int start = out.position();
        code39Character(out, kCode39Patterns[value]);
        // The cell includes the gap behind the character. Start, check and stop characters get no
        // text.
        symbol.text.push_back({start, out.position() - start, c});
    }
    // "AB" sums to 10 + 11 = 21, which draws the pattern of "L".
    if (options.check) code39Character(out, kCode39Patterns[sum % kCode39Modulus]);
    code39Character(out, kCode39StartStop);
    out.finish(kLinearQuietZone);
    return symbol;
}

BarSymbol code128Symbol(std::string_view text) {
    const Options options = readOptions(text);
    BarSymbol symbol;
    symbol.textPlace = options.place;
    ModuleWriter out(symbol);
    out.advance(kLinearQuietZone);
    code128Value(out, kStartB);
    int sum = kStartB;
    int position = 0;
    for (const char c : text) {
        // Where char is signed, bytes from 128 up would be negative without the cast and be
        // skipped as too low.
        const int code = static_cast<unsigned char>(c);
        if (code < kCode128Offset || code > kHighestCode128Character) continue;
        const int value = code - kCode128Offset;
        // The weight is the place among the characters drawn, from 1; a skipped one does not raise
        // it. "AB" gives 104 + 33 * 1 + 34 * 2 = 205, so the check value is 102.
        sum += value * ++position;
        const int start = out.position();
        code128Value(out, value);
        symbol.text.push_back({start, out.position() - start, c});
    }
    if (options.check) code128Value(out, sum % kCode128Modulus);
    code128Value(out, kStop);
    out.finish(kLinearQuietZone);
    return symbol;
}

namespace {

/// The text of a symbol takes a line of so many modules, above or below its bars; its base line lies 2 modules above
/// the bars or 9 below them, in cells 6 modules wide and 9 high.
constexpr int kTextModules = 12;
constexpr int kTextGapAbove = 2;
constexpr int kTextDropBelow = 9;
constexpr int kTextCellModules = 6;
constexpr int kTextLineModules = 9;

}  // namespace

DotSize BarDrawing::size(const BarSymbol& symbol) const {
    // Starting from 0 keeps the negative lengths of add-on bars from reducing the height.
    int longest = 0;
    for (const Bar& bar : symbol.bars) longest = std::max(longest, bar.longer);
    const int text = symbol.textPlace == TextPlace::None ? 0 : kTextModules * moduleDots;
    return {barDots + longest * moduleDots + text, symbol.width * moduleDots};
}

void drawBarSymbol(PageSurface& surface, DotPoint corner, const BarSymbol& symbol, const BarDrawing& drawing,
                   TextStyle style) {
    const int module = drawing.moduleDots;
    const int top = corner.row + (symbol.textPlace == TextPlace::Above ? kTextModules * module : 0);
    for (const Bar& bar : symbol.bars) {
        // A lowered bar loses as much height as its top drops, so its bottom stays level with the
        // ordinary bars. With modules of 2 dots an add-on bar starts 18 dots lower and is 18 dots
        // shorter.
        const int drop = bar.longer < 0 ? -bar.longer * module : 0;
        const int longer = std::max(bar.longer, 0) * module;
        surface.fillRect(
            {top + drop, corner.column + bar.start * module, drawing.barDots + longer - drop, bar.width * module}, 0);
    }
    if (symbol.textPlace == TextPlace::None) return;
    // The style is a copy, so the caller's keeps its sizes.
    style.cellWidth = module * kTextCellModules;
    style.lineHeight = module * kTextLineModules;
    style.fontHeight = 0;  // the digits are as high as the symbol's own lines, whatever the font of the text
    const int line = symbol.textPlace == TextPlace::Above ? top - module * kTextGapAbove
                                                          : top + drawing.barDots + module * kTextDropBelow;
    for (const SymbolCharacter& character : symbol.text) {
        // Centres the text cell on the character's modules: with modules of 2 dots, a digit 14
        // dots wide and a cell of 12 leave 1 dot on the left.
        const int left = corner.column + character.start * module + (character.width * module - style.cellWidth) / 2;
        const char16_t shown = byteToUnicode(character.character);
        surface.drawText({line, left}, std::u16string_view(&shown, 1), style);
    }
}

}  // namespace tuvak::inline print
