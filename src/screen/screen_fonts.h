#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen_state.h"

namespace tuvak::inline screen {

class CellFont;

constexpr int kFontSlotCount = 92;
constexpr int kHighestDefinableFontSlot = 90;

/// The style letters of a font line.
struct FontStyle {
    bool measureBold = false;   ///< x
    bool doubleWidth = false;   ///< s
    bool doubleHeight = false;  ///< v or i; italic in a system font
    bool bold = false;          ///< t
    bool underline = false;     ///< p
    bool equalWidths = false;   ///< e
};

/// A font that attributes name by its number. Slot 0 is the default font.
struct FontSlot {
    std::shared_ptr<CellFont> glyphs;  ///< null in an empty slot
    CellMetrics cell;                  ///< as drawn, doubling included
    int letterWidth = 80;              ///< of "O"
    int widestAdvance = 80;
    bool systemFont = false;
    bool proportional = false;
    FontStyle style;
};

/// The font in which an attribute is drawn: in text mode the cell font, for an empty slot the default font.
const FontSlot& fontOf(CellAttribute attribute);

/// Makes the font of an attribute the current one, whose measures place the caret.
void setFontSlot(CellAttribute attribute);
const FontSlot& currentFont();

/// The lowest slot that holds the default font.
int defaultFontSlotNumber();

/// Defines a slot from a font line; false when the line or its file is bad. In text mode a line is only checked.
[[nodiscard]] bool parseFontLine(std::string_view line);

/// Empties the slots and, where the mode uses them, fills them from the font configuration file. Then the cell size
/// and the room of the screen are set; `initScreen` must follow. When the file is missing or bad the user is told,
/// and the screen goes on in text mode with the glyphs of `fileName`, or with built ones if there is no such file.
/// The settings are those of the screen's program, `live`, which a failure sets back to text mode.
void installScreenFonts(Settings& live, std::string_view fileName, int cellHeightPixels);

/// `installScreenFonts` with the text font that the desktop has room for.
void chooseTextModeFont(Settings& live);

}  // namespace tuvak::inline screen
