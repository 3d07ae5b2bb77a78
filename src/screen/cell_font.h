#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/picture.h"
#include "screen/screen_fonts.h"

namespace tuvak::inline screen {

/// The pixels of a character.
struct Glyph {
    PixelRect box;  ///< from the pen's column and the top of the cell
    int advance = 0;
    std::vector<std::uint8_t> ink;  ///< a byte for each pixel of the box, top row first

    [[nodiscard]] bool hasInk(int row, int column) const {
        return ink[static_cast<std::size_t>(row) * box.width + column] != 0;
    }
};

/// The glyphs of one font. Each is made when it is first asked for, by whichever thread.
class CellFont {
public:
    virtual ~CellFont() = default;

    const Glyph& glyph(char16_t character);

private:
    virtual Glyph makeGlyph(char16_t character) = 0;

    std::mutex lock_;
    std::unordered_map<char16_t, Glyph> glyphs_;
};

/// The size of a font file: 256 glyphs, each in strips of eight columns with a byte for each row.
std::size_t bitmapFontBytes(PixelSize glyph);

/// The font of such a file, in the order of the internal code page. Bytes that are missing count as empty.
std::shared_ptr<CellFont> makeBitmapFont(std::string bytes, PixelSize glyph);

/// The text font of a system without a font file, made from an installed fixed-pitch face when it is first drawn.
std::shared_ptr<CellFont> makeBuiltInTextFont(PixelSize cell);

struct SystemFontRequest {
    std::string face;
    PixelSize size;     ///< a width of 0 is the face's own
    int cellWidth = 0;  ///< in tenths; 0 for the width of the digits
    FontStyle style;
};

/// A slot for an installed face, or for the system's substitute; nothing when there is neither.
[[nodiscard]] std::optional<FontSlot> buildCellFont(const SystemFontRequest& request);

/// The lines, bars, shades and arrows that we draw ourselves, so that they join from cell to cell.
[[nodiscard]] std::optional<Glyph> syntheticGlyph(char16_t character, PixelSize cell);

[[nodiscard]] constexpr bool isLineOrBlock(char16_t character) { return character >= u'─' && character <= u'▔'; }

/// Paints the ink of a character whose cell has its corner at a point, touching nothing outside `clip`.
void paintCharacter(Picture& picture, PixelPoint corner, const FontSlot& font, char16_t character, Rgb colour,
                    PixelRect clip);

}  // namespace tuvak::inline screen
