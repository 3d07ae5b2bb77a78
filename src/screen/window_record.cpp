/*
 * Holds the canvases of the desktop's windows and brings their changes to the display. A change
 * reported by `invalidateScreenRect` is presented at once, or, while the thread's update bracket
 * is open, united with the earlier ones until `flushScreenUpdate` presents them. The records are
 * shared by the whole process; the bracket belongs to a thread, and a thread can also have its own
 * choice of the current record.
 */
#include "screen/window_record.h"

#include <array>
#include <atomic>
#include <new>
#include <utility>
#include <vector>

#include "host/display.h"
#include "runtime/code_page.h"
#include "screen/cursor.h"
#include "screen/palette.h"
#include "screen/process_state.h"
#include "screen/screen_state.h"
#include "screen/thread_state.h"

namespace tuvak::inline screen {

/// The records of the desktop's windows, and what a display of character cells was last given of each.
struct WindowRecords {
    std::array<WindowRecord, kWindowRecordCount> records;
    std::array<std::vector<host::TextCell>, kWindowRecordCount> shownCells;
};

namespace {

std::array<WindowRecord, kWindowRecordCount>& records() { return screenProcess().windowRecords.get().records; }

}  // namespace

/// The thread's update bracket, and what has changed in each record since it opened.
struct UpdateBracket {
    bool open = false;
    // One rectangle for each record, so two small changes far apart are presented together with
    // what lies between them.
    std::array<PixelRect, kWindowRecordCount> changed;
};

namespace {

UpdateBracket& bracket() { return screenThread().updateBracket.get(); }

/// What a display of character cells was last given of each record.
std::array<std::vector<host::TextCell>, kWindowRecordCount>& shownCells() {
    return screenProcess().windowRecords.get().shownCells;
}

/// Hands the cells of an area to a display that shows cells; the pixels are left unpainted.
void presentCells(WindowRecord& record, PixelRect area) {
    const Canvas& canvas = record.canvas;
    const CellSize count = canvas.cellCount();
    std::vector<host::TextCell>& cells = shownCells()[record.number];
    // The limit to the grid keeps the index into `cells` within its bounds.
    CellRect changed = canvas.cellsIn(area).intersected({0, 0, count.height, count.width});
    // True the first time and after the grid has changed its size. The copy then starts blank, so
    // the whole grid must be filled and not just the changed area.
    if (cells.size() != static_cast<std::size_t>(count.height) * count.width) {
        cells.assign(static_cast<std::size_t>(count.height) * count.width, {});
        changed = {0, 0, count.height, count.width};
    }
    for (int row = changed.top; row < changed.bottom(); ++row) {
        for (int column = changed.left; column < changed.right(); ++column) {
            const Cell cell = canvas.cellAt({row, column});
            const ColourPair colours = coloursOf(cell.attribute);
            // The rows follow one another: in a grid 80 wide, row 2 and column 5 are at index 165.
            cells[static_cast<std::size_t>(row) * count.width + column] = {cell.character, colours.foreground,
                                                                           colours.background};
        }
    }
    host::display().presentText(record.number, {cells.data(), {count.height, count.width}},
                                {changed.top, changed.left, changed.height, changed.width});
}

void present(WindowRecord& record, PixelRect area) {
    area = area.intersected(record.canvas.bounds());
    if (area.empty() || !record.inUse) return;
    if (showsCells()) return presentCells(record, area);
    const Picture& picture = record.canvas.pixels();
    host::display().present(record.number, {picture.pixels().data(), {picture.size().height, picture.size().width}},
                            {area.top, area.left, area.height, area.width});
}

}  // namespace

bool showsCells() { return host::display().textGrid().has_value(); }

// A number outside the array throws `std::out_of_range`, whereas `selectWindowRecord` ignores it.
WindowRecord& windowRecord(int number) { return records().at(number); }

WindowRecord& currentWindowRecord() {
    // A negative number means that the thread follows the choice shared by the process.
    const int own = screenThread().ownWindowRecord;
    return records()[own >= 0 ? own : screenProcess().currentWindowRecord.load()];
}

void selectWindowRecord(int number) {
    if (number < 0 || number >= kWindowRecordCount) return;
    int& own = screenThread().ownWindowRecord;
    if (own >= 0) {
        own = number;
    } else {
        screenProcess().currentWindowRecord = number;
    }
}

void keepOwnWindowRecord() {
    int& own = screenThread().ownWindowRecord;
    // A second call changes nothing, since the thread then has a number of its own.
    if (own < 0) own = screenProcess().currentWindowRecord;
}

WindowRecord& initWindowRecord(int number, PixelSize size) {
    WindowRecord& record = windowRecord(number);
    // Every other field goes back to its default, the canvas and a screen set aside included.
    // Record 0 gets the standard palette; the others take over its present one.
    record = {.number = number};
    if (number != 0) record.palette = windowRecord(0).palette;
    // The record becomes current even without a size, but `present` passes over it until
    // `resizeScreen` marks it as in use.
    selectWindowRecord(number);
    if (size.height > 0 && size.width > 0) resizeScreen(record, size);
    return record;
}

void resizeScreen(WindowRecord& record, PixelSize size) {
    const ScreenState& screen = screenState();
    const PixelSize cell = toPixels(Size{screen.cell.height, screen.cell.width});
    // Pixels are painted at once only where they are needed; a display of cells reads the
    // characters instead.
    const bool seen = (host::display().hasWindows() && !showsCells()) || screen.graphicScreen;
    record.inUse = true;
    // A screen set aside has the old size, so `dropTemporaryBitmap` must not bring it back.
    record.canvasSetAside.reset();
    record.canvas = Canvas(size, cell, seen ? Canvas::Painting::AtOnce : Canvas::Painting::WhenLookedAt);
    record.screenSize = toTenths(size);
    record.textSize = {size.height / record.canvas.cellSize().height, size.width / record.canvas.cellSize().width};
    host::display().setCellSize({cell.height, cell.width});
    invalidateScreenRect(record, record.canvas.bounds());
}

bool useTemporaryBitmap(PixelSize size, Rgb background) {
    constexpr int kWidthStep = 4;
    if (!isPictureSizeAllowed(size)) return false;
    WindowRecord& record = currentWindowRecord();
    try {
        // Made and filled before the record is touched, so a lack of memory leaves the screen as
        // it was. A width of 641 becomes 644.
        Canvas temporary({size.height, roundedUp(size.width, kWidthStep)}, record.canvas.cellSize(),
                         Canvas::Painting::AtOnce);
        temporary.pixels().fill(temporary.bounds(), background);
        std::swap(record.canvas, temporary);
        // After the swap `temporary` holds the replaced canvas. Only the first call finds the
        // place empty and keeps the real screen there; later an older bitmap is simply dropped.
        if (!record.canvasSetAside) record.canvasSetAside = std::move(temporary);
    } catch (const std::bad_alloc&) {
        return false;
    }
    invalidateWholeScreen();
    return true;
}

void dropTemporaryBitmap() {
    WindowRecord& record = currentWindowRecord();
    if (!record.canvasSetAside) return;
    // The exchange also empties the place, which tells the next call that there is nothing to
    // bring back.
    record.canvas = *std::exchange(record.canvasSetAside, std::nullopt);
    invalidateWholeScreen();
}

void invalidateScreenRect(WindowRecord& record, PixelRect area) {
    if (!host::display().hasWindows()) return;
    if (bracket().open) {
        bracket().changed[record.number] = bracket().changed[record.number].united(area);
    } else {
        present(record, area);
    }
}

void invalidateScreenRect(PixelRect area) { invalidateScreenRect(currentWindowRecord(), area); }
void invalidateWholeScreen() { invalidateScreenRect(currentWindowRecord().canvas.bounds()); }

void requestScreenUpdate() {
    if (bracket().open || !screenState().graphicScreen || !threadDrawsOnScreen()) return;
    bracket().open = true;
    updateCaret();
}

void flushScreenUpdate() {
    // The bracket is closed before anything is presented, so a change reported from here on goes
    // straight to the display. Without an open bracket nothing happens.
    if (!std::exchange(bracket().open, false)) return;
    // A record that another thread draws in is not looked at unless this thread has changed it.
    for (int number = 0; number < kWindowRecordCount; ++number) {
        // Emptied as it is read, so that the next bracket starts with no changes.
        const PixelRect changed = std::exchange(bracket().changed[number], {});
        if (!changed.empty()) present(windowRecord(number), changed);
    }
    updateCaret();
}

bool isScreenUpdatePending() { return bracket().open; }

// Remembers whether a bracket was open already: only the outermost object flushes. In a thread
// that draws nothing the bracket stays closed and the flush has no effect.
ScreenUpdate::ScreenUpdate() : nested_(bracket().open) {
    if (threadDrawsOnScreen()) bracket().open = true;
}

std::string screenText() {
    const Canvas& canvas = currentWindowRecord().canvas;
    std::u16string text;
    for (int row = 0; row < canvas.cellCount().height; ++row) {
        for (int column = 0; column < canvas.cellCount().width; ++column) {
            text += canvas.cellAt({row, column}).character;
        }
        while (text.ends_with(u' ')) text.pop_back();
        // The removal of blanks stops at the previous line's end, so a blank row stays as an empty
        // line.
        text += u'\n';
    }
    return utf16ToUtf8(text);
}

}  // namespace tuvak::inline screen
