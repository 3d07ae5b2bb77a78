#pragma once

#include <optional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/settings.h"
#include "screen/attribute.h"

namespace tuvak::inline runtime {
struct ScreenSettings;
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline screen {

/// The measures of a font, in tenths of a pixel. Text is placed by its base line, `ascent()` below the top of a cell.
struct CellMetrics {
    int height = 160;
    int width = 80;
    int descent = 10;

    constexpr int ascent() const { return height - descent; }
    friend constexpr bool operator==(CellMetrics, CellMetrics) = default;
};

enum class Alignment { Left, Centred, Right };

/// The layout of the screen and the switches of drawing, shared by all threads. `initScreen` sets the layout.
struct ScreenState {
    CellMetrics cell;
    PixelSize windowSize{400, 640};  ///< the room that the screen may take
    CellSize textSize{25, 80};
    /// Positions are free on the graphic screen; on the text screen they snap to cells.
    bool graphicScreen = false;

    CellAttribute defaultAttribute = 0x0F;
    CellAttribute defaultFrameAttribute = 0x07;
    CellAttribute messageAttribute = 0xF0;
    /// When not 0, the colour byte and the font slot of all channel output, as far as it names them.
    CellAttribute colourOverride = 0;
    std::string title = " ";  ///< of the base window in graphic mode

    int panelFrameWidth = 80;
    int panelColumnOffset = 0;
    std::optional<Alignment> titleAlignment;  ///< by default centred in a frame and left in a panel

    // Wishes for the next window, which its opening takes back.
    Size extraPanelSize;               ///< room for scroll bars
    Size pendingVirtualSize;           ///< positive in cells, negative in tenths, 0 for the window's own
    int pendingBackgroundPicture = 0;  ///< a picture slot
    int titleButtonRequest = 0;        ///< 1 a close button, 2 another one beside it

    CellAttribute shadowAttribute = 0x07;
    bool raisedBoxes = false;           ///< box drawing in graphic mode uses a light and a dark line
    bool boxBackground = false;         ///< and first fills a band under each edge
    bool errorBoxes = false;            ///< errors are shown in message boxes, not in the message area
    bool messageLine = true;            ///< `showMessageLine` may use the base window
    int pageWaitTenths = 0;             ///< how long a full page waits for a key; 0 for ever
    bool pagingWithoutDisplay = false;  ///< normally nobody is there to read a full page

    int outputWindow = 0;     ///< the text window of the message channel
    int protectedWindow = 0;  ///< a text window that must not be closed, 0 for none
    bool caretLocked = false;
    bool rotatedText = false;    ///< runs are drawn from the bottom upwards
    char16_t maskCharacter = 0;  ///< when not 0, shown in place of every character but the blank
    /// The fonts that the screen was set up with, as the configuration chose them (see ScreenSettings::fontMode). It
    /// falls back to 0 when the fonts of the slots cannot be had.
    int fontMode = 0;
};

ScreenState& screenState();

/// Whether text is drawn in the fonts of the font slots and not in the one cell font.
[[nodiscard]] bool usesFontSlots();
/// Whether titled windows are panels with raised borders.
[[nodiscard]] bool usesPanels();
/// The corner of the first cell of the screen, which the border of the base panel moves aside.
Point gridOrigin();
/// False in the threads that a program starts, which draw nothing.
[[nodiscard]] bool threadDrawsOnScreen();

/// Drops the thread's text windows, sizes the current screen from the fonts and the settings, and opens the message
/// area (window 0) and the base window (window 1) in the given colours. Start-up calls `chooseTextModeFont` first.
void initScreen(const Settings& live, CellAttribute text, CellAttribute frame);

/// Makes the screen the place where run-time errors are reported.
void installScreenErrorDisplay();
/// Whether an error was shown that the program did not handle, since the last call.
bool takeUnhandledError();

/// Ends the last line of standard output and writes the file that TUVAK_SCREEN_DUMP names.
void shutDownScreen();

}  // namespace tuvak::inline screen
