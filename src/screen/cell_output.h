#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/canvas.h"
#include "screen/screen_state.h"

// Text in the current text window. Positions are tenths of a pixel from the corner of the screen, and the row is that
// of the base line: the top of the line plus the font's ascent. Texts may hold attribute escapes, the code that ends
// an attribute run and tokens for 16-bit characters. Wide texts are Unicode, with escapes of three units.

namespace tuvak::inline screen {

/// The room for a piece of text.
struct RunLayout {
    int limit = 0;                          ///< what would pass this width is left out; 0 for no limit
    bool fill = false;                      ///< the rest of the limit is cleared
    Alignment alignment = Alignment::Left;  ///< within the limit, which is then always cleared
};

struct TextOptions {
    RunLayout layout;         ///< a text with a limit stays on its line
    bool keepCursor = false;  ///< otherwise the window's cursor and the caret end behind the text
    bool wrap = true;         ///< at the window's right edge; text that starts outside the window never wraps
};

/// Draws characters in one attribute, whatever their codes, and leaves the cursor's column behind them.
/// Returns the width drawn.
int drawCellRun(Point position, std::u16string_view characters, CellAttribute attribute, RunLayout layout = {});

/// Draws a text with its codes. Line feeds and long lines continue at the left edge; at the bottom the window
/// scrolls, and a full page waits for the user. Returns where the text ended.
Point drawTextAt(Point position, std::string_view text, CellAttribute attribute, TextOptions options = {});
Point drawWideTextAt(Point position, std::u16string_view text, CellAttribute attribute, TextOptions options = {});

/// The same at the cursor, in the window's text attribute.
void drawTextAtCursor(std::string_view text);
void drawWideTextAtCursor(std::u16string_view text);
/// In another attribute, without moving the caret. False when the user stopped the output at a full page.
[[nodiscard]] bool drawTextAtCursor(std::string_view text, CellAttribute attribute);

/// The top left corner of a text that is written at a position.
Point lineCorner(Point position, const CellMetrics& font);
/// How far an aligned text moves into the room that it leaves: whole cells on the text screen, else whole pixels.
int alignmentIndent(Alignment alignment, int spare);

/// Writes at a position and leaves the window's cursor and page count alone. Without an attribute the text takes
/// that of the cell under it. A negative row writes nothing. Returns where the text ended.
Point writeInWindow(Point position, std::optional<CellAttribute> attribute, std::string_view text);

/// Draws cells, each in its own attribute. The cursor stays.
void drawCellArray(Point position, std::span<const Cell> cells, int limit = 0);

/// The cell whose base line and left edge are at a position.
Cell cellAt(Point position);
/// Where to write to reach a cell of the screen, counted from 0.
Point cellPosition(CellPoint cell);

enum class MessageLine { BaseWindow, CurrentWindow };
/// Shows a text across the bottom line of a window.
void showMessageLine(std::string_view text, MessageLine where = MessageLine::BaseWindow);

/// Clears the current window, with its picture or fill character, and sends the cursor home.
void clearTextWindow();

/// Rectangles are given by their top edge, not by a base line.
void clearInWindow(Rect area, CellAttribute attribute);
void fillInWindow(Rect area, CellAttribute attribute, char character);

/// Moves the contents of an area, up and left for positive distances, and fills what is uncovered. Without a
/// distance the whole area is filled.
void shiftScreenRect(Rect area, Point distance, CellAttribute attribute, char character = 0);
/// Scrolls an area up by `shift`, or down for a negative one, filling with the window's fill character.
void screenRectFill(Rect area, int shift, CellAttribute attribute);

}  // namespace tuvak::inline screen
