#pragma once

#include <optional>
#include <string>

#include "screen/canvas.h"
#include "screen/palette.h"

namespace tuvak::inline screen {

constexpr int kWindowRecordCount = 10;

/// The shapes of the text cursor run from 0, a whole cell wide, to 7, an eighth of it. This one hides it.
constexpr int kNoCaret = 32;
constexpr int kUsualCaret = 6;

/// What one window of the desktop shows. Record 0 is the main window. Only the thread that runs in a window draws in
/// it; the display gets copies of what changed.
struct WindowRecord {
    int number = 0;
    bool inUse = false;
    Canvas canvas;
    Palette palette = standardPalette();
    Size screenSize;    ///< of the character screen; a temporary bitmap leaves it alone
    CellSize textSize;  ///< rows and columns, the message area included

    int cursorChar = kUsualCaret;  ///< the shape that the text cursor has by default
    Point cursor;                  ///< on the base line
    bool caretOff = false;

    std::optional<Canvas> canvasSetAside;  ///< the screen while a temporary bitmap stands in its place
};

/// Whether the display shows the screen's cells rather than its pixels, as a terminal does.
[[nodiscard]] bool showsCells();

WindowRecord& windowRecord(int number);
WindowRecord& currentWindowRecord();
void selectWindowRecord(int number);
/// From now on the calling thread chooses the record that it draws in for itself, starting from the current one, and
/// leaves that of the others alone. For a thread that draws in a desktop window of its own beside the program.
void keepOwnWindowRecord();

/// Clears a record and makes it current. With a size it gets a black screen and counts as in use.
WindowRecord& initWindowRecord(int number, PixelSize size = {});

/// Gives a record a new, black screen in the present cell size, and shows it.
void resizeScreen(WindowRecord& record, PixelSize size);

/// Used by the drawing statements, which are not built yet, with `dropTemporaryBitmap`.
/// Puts a bitmap of another size in place of the current screen; false when it cannot be had. A second call replaces
/// only the temporary bitmap.
[[nodiscard]] bool useTemporaryBitmap(PixelSize size, Rgb background = 0);
/// Goes back to the screen, if it was replaced.
void dropTemporaryBitmap();

/// Hands a changed area to the display; inside an update bracket it is only noted.
void invalidateScreenRect(WindowRecord& record, PixelRect area);
void invalidateScreenRect(PixelRect area);
void invalidateWholeScreen();

/// Starts an update bracket on the graphic screen: the caret goes, and changes are shown together by
/// `flushScreenUpdate`. Brackets do not nest. Whoever waits for the user flushes first.
void requestScreenUpdate();
void flushScreenUpdate();
[[nodiscard]] bool isScreenUpdatePending();

/// An update bracket on either kind of screen, which leaves an outer one open.
class [[nodiscard]] ScreenUpdate {
public:
    ScreenUpdate();
    ~ScreenUpdate() {
        if (!nested_) flushScreenUpdate();
    }
    ScreenUpdate(const ScreenUpdate&) = delete;
    ScreenUpdate& operator=(const ScreenUpdate&) = delete;

private:
    bool nested_;
};

/// The cells of the current screen as lines of UTF-8, without trailing blanks.
std::string screenText();

}  // namespace tuvak::inline screen
