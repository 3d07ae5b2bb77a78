#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/screen_fonts.h"

namespace tuvak::inline screen {

/// One definition of a font slot. A "*" behind the number marks the default font; style letters may follow.
///
///     3 "big.fnt" 24x12x5x16        a font file: height, width, rows below the base line, width of the cell
///     8* t "DejaVu Sans" 16/7/8.0   an installed face: height, width, width of the cell
///     4=3 24x12x5                   the glyphs of another slot
struct FontLine {
    enum class Kind { File, Face, Alias };

    Kind kind = Kind::File;
    int slot = 0;
    bool isDefault = false;
    std::string name;
    int aliasOf = 0;
    PixelSize size;
    int rowsBelowBaseLine = 0;
    int cellWidth = 0;  ///< in tenths; for a face 0 means its own
    FontStyle style;
};

[[nodiscard]] std::optional<FontLine> readFontLine(std::string_view text);

}  // namespace tuvak::inline screen
