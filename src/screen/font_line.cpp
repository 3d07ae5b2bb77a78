/*
 * Parses one font definition from left to right: slot number, default mark, source, sizes and
 * style letters. Each step consumes its part of the remaining text, so their order is the grammar.
 * A failure before the style letters rejects the whole line, and a new reader is made for each
 * line, so nothing carries over.
 */
#include "screen/font_line.h"

#include <algorithm>
#include <cstdlib>

namespace tuvak::inline screen {
namespace {

constexpr int kLargestGlyphSize = 500;

class FontLineReader {
public:
    explicit FontLineReader(std::string_view text) : rest_(text) {}

    std::optional<FontLine> read() {
        if (!readNumber(line_.slot) || line_.slot < 0 || line_.slot > kHighestDefinableFontSlot) return std::nullopt;
        line_.isDefault = take('*');
        if (!readSource()) return std::nullopt;
        // An alias takes its sizes in the same form as a font file.
        if (!(line_.kind == FontLine::Kind::Face ? readFaceSizes() : readBitmapSizes())) return std::nullopt;
        readStyle();
        return line_;
    }

private:
    bool take(char wanted) {
        const bool found = rest_.starts_with(wanted);
        if (found) rest_.remove_prefix(1);
        return found;
    }

    // On text with nothing but blanks the search gives npos, which the minimum cuts to the length,
    // leaving the rest empty.
    void skipBlanks() { rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t"), rest_.size())); }
    bool atDigit() const { return !rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9'; }
    bool atEndOfWord() const { return rest_.empty() || rest_.front() == ' ' || rest_.front() == '\t'; }

    bool readNumber(int& value) {
        skipBlanks();
        const bool negative = take('-');
        if (!atDigit()) return false;
        // Stops as soon as the value passes the limit, so a long run of digits cannot overflow:
        // "5000" ends at 5000 and "99999" at 999, and both are refused below.
        for (value = 0; atDigit() && value <= kLargestGlyphSize; rest_.remove_prefix(1)) {
            value = value * 10 + (rest_.front() - '0');
        }
        if (negative) value = -value;
        return std::abs(value) <= kLargestGlyphSize;
    }

    bool readSource() {
        // No blanks are skipped before the sign, so "4=3" is an alias while "4 =3" is refused for
        // want of a quote.
        if (take('=')) {
            line_.kind = FontLine::Kind::Alias;
            return readNumber(line_.aliasOf) && line_.aliasOf >= 0 && line_.aliasOf < kFontSlotCount;
        }
        skipBlanks();
        if (take('t')) line_.kind = FontLine::Kind::Face;
        skipBlanks();
        if (!take('"')) return false;
        const std::size_t end = rest_.find('"');
        if (end == rest_.npos) return false;
        line_.name = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return true;
    }

    bool readFaceSizes() {
        if (!readNumber(line_.size.height)) return false;
        // A height alone leaves cellWidth at 0, which stands for the face's own width.
        if (!take('/')) return atEndOfWord();
        if (!readNumber(line_.size.width)) return false;
        // Without a third number the cell is as wide as the given width: "16/7" gives 70 tenths,
        // "16/7/8.5" gives 85.
        int pixels = line_.size.width;
        int fraction = 0;
        if (take('/') && !(readNumber(pixels) && (!take('.') || readNumber(fraction)))) return false;
        while (fraction >= kTenthsPerPixel) fraction /= 10;
        line_.cellWidth = pixels * kTenthsPerPixel + fraction;
        return atEndOfWord();
    }

    bool readBitmapSizes() {
        PixelSize& size = line_.size;
        if (!readNumber(size.height) || !take('x') || !readNumber(size.width) || !take('x')) return false;
        if (!readNumber(line_.rowsBelowBaseLine)) return false;
        // The fourth number is optional: "24x12x5x16" gives a cell of 160 tenths, "24x12x5" one of
        // 120. An "x" directly after the third number always announces the fourth, so the style
        // letter "x" needs a blank before it.
        int stored = size.width;
        if (take('x') && !(readNumber(stored) && atEndOfWord())) return false;
        line_.cellWidth = stored * kTenthsPerPixel;
        return size.height > 0 && size.width > 0 && stored > 0;
    }

    void readStyle() {
        skipBlanks();
        FontStyle& style = line_.style;
        for (const char letter : rest_) {
            switch (letter) {
                case 'x': style.measureBold = true; break;
                case 's': style.doubleWidth = true; break;
                case 'v':
                case 'i': style.doubleHeight = true; break;
                case 't': style.bold = true; break;
                case 'p': style.underline = true; break;
                case 'e': style.equalWidths = true; break;
                case 'n': break;
                // The first other character, a blank included, ends the letters without rejecting
                // the line: "t p" sets bold alone.
                default: return;
            }
        }
    }

    std::string_view rest_;
    FontLine line_;
};

}  // namespace

std::optional<FontLine> readFontLine(std::string_view text) { return FontLineReader(text).read(); }

}  // namespace tuvak::inline screen
