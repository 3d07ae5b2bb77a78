#pragma once

#include <string>
#include <string_view>

#include "screen/screen_state.h"

// How much room a text takes, in tenths of a pixel. Nothing here draws.

namespace tuvak::inline screen {

struct FontSlot;

struct TextExtent {
    int width = 0;              ///< of what fits; of the widest piece when attribute runs are ended
    int fittedLength = 0;       ///< bytes, or units of a wide text
    int visibleCharacters = 0;  ///< among those that fit
    int runEnds = 0;
    CellAttribute endAttribute = 0;
    int ascent = 0;  ///< the largest of the fonts met
    int descent = 0;

    int height() const { return ascent + descent; }
};

/// Measures a text. With a limit it stops before the character that would pass it, and at a line feed.
TextExtent measureText(std::string_view text, CellAttribute attribute, int limit = 0);
TextExtent measureWideText(std::u16string_view text, CellAttribute attribute, int limit = 0);

/// How far the pen moves for a character.
int glyphAdvance(const FontSlot& font, char16_t character);

/// A text in the internal code page as a wide text.
std::u16string widenText(std::string_view text);

/// The bits of the prefix that aligns a text.
namespace text_align {
constexpr unsigned kCentre = 0x01;
constexpr unsigned kRight = 0x02;
constexpr unsigned kMiddle = 0x08;
constexpr unsigned kBottom = 0x10;
constexpr unsigned kReferenceMask = 0xC0;
constexpr unsigned kInBaseWindow = 0x40;
constexpr unsigned kOnFrame = 0xC0;  ///< the row names a line: 0 the message line, 1 the top side, 2 the bottom side
}  // namespace text_align

/// A row or column as a program wrote it.
struct Coordinate {
    int value = 0;
    bool inPixels = false;
};

struct AlignedText {
    Point position;
    CellAttribute attribute = 0;
};

/// Where a text goes in the current window, and in which colour, when it is aligned by `text_align` bits and then
/// moved by the row and column.
AlignedText alignTextPosition(unsigned flags, Coordinate row, Coordinate column, std::string_view text,
                              CellAttribute attribute);

}  // namespace tuvak::inline screen
