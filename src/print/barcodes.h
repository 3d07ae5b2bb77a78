#pragma once

// Linear bar codes as modules: EAN-13, EAN-8 with their 2- and 5-digit add-ons, Code 39 and Code 128. A symbol is
// laid out from its left quiet zone; whoever draws it gives a module its width in dots.

#include <string>
#include <string_view>
#include <vector>

#include "print/page_surface.h"

namespace tuvak::inline print {

struct Bar {
    int start = 0;  ///< modules from the symbol's left edge
    int width = 1;
    int longer = 0;  ///< modules below the other bars, for guards
};

enum class TextPlace { Above, Below, None };

struct SymbolCharacter {
    int start = 0;  ///< the modules of its cell
    int width = 0;
    char character = 0;
};

struct BarSymbol {
    std::vector<Bar> bars;
    std::vector<SymbolCharacter> text;
    TextPlace textPlace = TextPlace::Below;
    int width = 0;  ///< modules, quiet zones included
    int drop = 0;   ///< modules between the line's top and the bars' top, for add-ons

    [[nodiscard]] bool empty() const { return bars.empty(); }
};

/// EAN by the number of digits: 7 or 8 EAN-8, 12 or 13 EAN-13, 14 or 15 and 17 or 18 EAN-13 with a 2- or 5-digit
/// add-on of the last digits. The check digits are always computed. Empty for another length or a non-digit.
BarSymbol eanSymbol(std::string_view digits);
/// An optional "~" and a digit set the options: 4 leaves the check character out; the low two bits place the text
/// (0 and 3 above, 1 below, 2 none). A character that the code cannot hold draws nothing and counts for nothing.
BarSymbol code39Symbol(std::string_view text);
BarSymbol code128Symbol(std::string_view text);

int eanCheckDigit(std::string_view digits);

/// The dots of a symbol drawn with modules `moduleDots` wide and bars `barDots` high: its bars and its text.
struct BarDrawing {
    int moduleDots = 1;
    int barDots = 1;

    [[nodiscard]] DotSize size(const BarSymbol& symbol) const;
};

/// The bars and the text of a symbol from the top left corner of its place; the text takes the family, weight and
/// colour of `style`, in cells of the module's size.
void drawBarSymbol(PageSurface& surface, DotPoint corner, const BarSymbol& symbol, const BarDrawing& drawing,
                   TextStyle style);

}  // namespace tuvak::inline print
