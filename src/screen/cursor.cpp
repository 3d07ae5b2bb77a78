/*
 * Keeps the caret of each screen thread and tells the display where to draw it. Placing the caret
 * turns a text position into a cell on the screen, allowing for a scrolled virtual area, and
 * updateCaret then sends that cell as a bar. Changing the shape reuses the stored cell, so a new
 * shape needs no new position.
 */
#include "screen/cursor.h"

#include "host/display.h"
#include "screen/cell_output.h"
#include "screen/screen_fonts.h"
#include "screen/thread_state.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

constexpr int kShapeCount = 8;

}  // namespace

struct Caret {
    int shape = kUsualCaret;
    Rect cell;  ///< on the screen; empty while the cursor is out of view
};

namespace {

Caret& caret() { return screenThread().caret.get(); }

[[nodiscard]] bool hasVisibleShape() { return caret().shape >= 0 && caret().shape < kShapeCount; }

host::PixelRect forDisplay(PixelRect area) { return {area.top, area.left, area.height, area.width}; }

enum class View { FollowsCaret, Stays };

void placeCaret(Point position, View view) {
    const TextWindow& window = currentTextWindow();
    if (currentTextWindowIndex() < kBaseWindow || window.owner.role == ChildRole::Placeholder) return;
    if (!threadDrawsOnScreen()) return;
    windowRecord(window.owner.record).cursor = position;

    // The position lies on the base line, so the font's metrics are needed to find the corner of
    // the cell.
    const CellMetrics& font = currentFont().cell;
    caret().cell = Rect::at(lineCorner(position, font), {font.height, font.width});
    if (window.virtualArea) {
        // Scrolling comes first because it can change the view that the next step subtracts. A
        // corner still outside the window's edges empties the cell, which hides the caret.
        if (view == View::FollowsCaret && hasVisibleShape()) scrollWindowToRect(caret().cell);
        caret().cell = caret().cell.moved(Point{} - window.virtualArea->view);
        if (!window.edges.rect().contains(caret().cell.corner())) caret().cell = {};
    }
    updateCaret();
}

}  // namespace

void updateCaret() {
    if (!host::display().hasWindows() || screenState().caretLocked || !threadDrawsOnScreen()) return;
    const WindowRecord& record = currentWindowRecord();
    PixelRect bar;
    // If one of these conditions fails, the bar stays empty and is still sent, so that a caret
    // shown earlier goes away.
    if (hasVisibleShape() && !caret().cell.empty() && !record.caretOff && !isScreenUpdatePending()) {
        bar = toPixels(caret().cell);
        // A higher shape gives a narrower bar: in a cell 16 pixels wide, shape 0 takes all 16 and
        // shape 7 takes 2. The minimum of 1 keeps it visible in narrow cells, where 7 / 8 would
        // give 0.
        bar.width = std::max(1, (kShapeCount - caret().shape) * bar.width / kShapeCount);
    }
    if (record.inUse) host::display().setCaret(record.number, forDisplay(bar));
}

void setCursorChar(int shape) {
    // The default is resolved before it is stored, so the window's style holds an actual shape and
    // not kDefaultCaret.
    caret().shape = shape == kDefaultCaret ? currentWindowRecord().cursorChar : shape;
    currentTextWindow().style.caret = caret().shape;
    updateCaret();
}

int cursorChar() { return caret().shape; }

void refreshCursor(Point position) { placeCaret(position, View::FollowsCaret); }
void restoreCursorPos() { refreshCursor(currentTextWindow().cursor); }

void scrollCaretIntoView() {
    if (!hasVisibleShape() || caret().cell.empty()) return;
    host::display().scrollIntoView(currentWindowRecord().number, forDisplay(toPixels(caret().cell)));
}

}  // namespace tuvak::inline screen
