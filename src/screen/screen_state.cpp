/*
 * Lays out the screen: picks its colours, works out how many rows and columns fit, sizes the
 * screen and opens the message area and the base window. `initScreen` drives this, and each step
 * feeds the next: the colours give the font, the font gives the cell size, and the cell size gives
 * the grid. The helpers share the one `ScreenState`, so they depend on that order. The font mode
 * decides between panels with raised borders and one plain grid of cells.
 */
#include "screen/screen_state.h"

#include <algorithm>

#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/console.h"
#include "screen/cursor.h"
#include "screen/frames.h"
#include "screen/hint_box.h"
#include "screen/process_state.h"
#include "screen/screen_fonts.h"

namespace tuvak::inline screen {
namespace {

// Other modes than 0 and this one use the slot fonts too, but without panels.
constexpr int kPanelFontMode = 1;
constexpr int kFewestRows = 4;
constexpr int kFewestColumns = 8;
constexpr int kMostCells = 1000;

// Asked twice, by `initScreen` to count the bars and by `openBaseWindow` to pass the title; both
// must get the same answer, or the reserved height no longer goes with the window.
[[nodiscard]] bool baseWindowHasTitle(const ScreenSettings& configured) {
    const int mode = configured.videoMode;
    return mode != 41 && mode != 91;
}

/// The rows and columns, frames and message area included, when the panel's borders take `overhead` besides.
CellSize chooseTextSize(const ScreenSettings& configured, Size overhead) {
    const ScreenState& screen = screenState();
    const Size room = toTenths(screen.windowSize);
    // The division drops a part cell: the default room of 400 by 640 pixels is 4000 by 6400
    // tenths, which with cells of 160 by 80 and no overhead gives 25 rows and 80 columns.
    CellSize size{(room.height - overhead.height) / screen.cell.height,
                  (room.width - overhead.width) / screen.cell.width};
    if (usesFontSlots()) {
        // A given size can only shrink what fits, while a fixed count replaces it even if it is
        // larger than the room.
        if (configured.sizeGiven)
            size = {std::min(size.height, configured.rows), std::min(size.width, configured.columns)};
        if (configured.rowsFixed) size.height = configured.rows;
        if (configured.columnsFixed) size.width = configured.columns;
    }
    // The limits come last, so that they hold for configured numbers too.
    return {std::clamp(size.height, kFewestRows, kMostCells), std::clamp(size.width, kFewestColumns, kMostCells)};
}

void chooseAttributes(const ScreenSettings& configured, CellAttribute text, CellAttribute frame) {
    ScreenState& screen = screenState();
    const CellAttribute bottomLine = configured.bottomLineAttribute;
    // Comes first, because the frame and message colours are completed from this one.
    screen.defaultAttribute = completedAttribute(text, 0);
    screen.defaultFrameAttribute = completedAttribute(frame, screen.defaultAttribute);
    screen.messageAttribute =
        completedAttribute(bottomLine != 0 ? bottomLine : inverseAttribute(text), screen.defaultAttribute);
    if (!usesPanels()) {
        // Without panels the whole screen is one grid of cells.
        screen.defaultFrameAttribute = attrWithScheme(screen.defaultFrameAttribute, screen.defaultAttribute);
        screen.messageAttribute = attrWithScheme(screen.messageAttribute, screen.defaultAttribute);
    }
}

void openBaseWindow(const ScreenSettings& configured, Rect area) {
    ScreenState& screen = screenState();
    if (usesPanels()) {
        // Holds only while the panel opens; `initScreen` later reads the restored width for
        // `panelColumnOffset`.
        const ScopedValue narrowSides(screen.panelFrameWidth, kPanelBorder);
        leaveToRunState(openPanel({.area = area,
                                   .attribute = screen.defaultAttribute,
                                   .flags = window_flag::kPanel | window_flag::kAllSides,
                                   .frameAttribute = screen.defaultFrameAttribute,
                                   .title = baseWindowHasTitle(configured) ? std::string_view(screen.title) : "",
                                   .bottomText = " "}));
        return;
    }
    leaveToRunState(openTextWindow(area, screen.defaultAttribute, window_flag::kTopSide | window_flag::kBottomSide,
                                   WindowFit::Exact));
    drawWindowTopSide(screen.defaultFrameAttribute, {});
    drawWindowBottomSide(screen.defaultFrameAttribute, {});
}

}  // namespace

ScreenState& screenState() { return screenProcess().screenState.get(); }

bool usesFontSlots() { return screenState().fontMode != 0; }
bool usesPanels() { return screenState().fontMode == kPanelFontMode; }

Point gridOrigin() {
    if (!usesPanels() || currentWindowRecord().number != 0) return {};
    const Edges& base = textWindow(kBaseWindow).edges;
    return {base.top - screenState().cell.height, base.left};
}

bool threadDrawsOnScreen() {
    const int number = runState().threadNumber;
    return number == kMainThreadNumber || number >= kFirstEditorThreadNumber;
}

void initScreen(const Settings& live, CellAttribute text, CellAttribute frame) {
    const ScreenSettings& configured = live.screen;
    ScreenState& screen = screenState();
    const ScreenUpdate update;
    hideHintBox();
    initTextWindows();
    chooseAttributes(configured, text, frame);
    // The font must be current before its cell is read, and the cell known before any size is
    // computed.
    setFontSlot(screen.defaultAttribute);
    screen.cell = currentFont().cell;
    screen.graphicScreen = usesFontSlots() || configured.graphics;
    screen.outputWindow = kMessageWindow;
    screen.protectedWindow = 0;
    screen.panelColumnOffset = 0;

    // The message lines, and in a panel the two bars, stand in for as many rows of the grid.
    const int messageLines = std::clamp(configured.messageLines, 1, 2);
    const int messageHeight = messageLines * fontOf(screen.messageAttribute).cell.height;
    // Only the difference to the grid rows counts as overhead. Two message lines of 200 over cells
    // of 160 give 400 - 320 = 80; a room of 4000 then holds 24 rows, the height is 24 * 160 + 80 =
    // 3920, and the base window gets 3520, which is 22 rows.
    Size overhead{messageHeight - messageLines * screen.cell.height, 0};
    if (usesPanels()) {
        const int bars = baseWindowHasTitle(configured) ? 2 : 1;
        overhead.height +=
            2 * kPanelBorder + bars * (panelBarHeight(screen.defaultFrameAttribute) - screen.cell.height);
        overhead.width = 2 * kPanelBorder;
    }
    const CellSize cells = chooseTextSize(configured, overhead);
    const Size size{cells.height * screen.cell.height + overhead.height,
                    cells.width * screen.cell.width + overhead.width};

    WindowRecord& record = currentWindowRecord();
    record.canvas = {};
    setupScreenPalette(live.config);
    resizeScreen(record, toPixels(size));
    screen.textSize = record.textSize = cells;

    const int baseHeight = size.height - messageHeight;
    // The message area is opened before the base window, as their numbers 0 and 1 require.
    leaveToRunState(
        openTextWindow({baseHeight, 0, messageHeight, size.width}, screen.messageAttribute, 0, WindowFit::Exact));
    openBaseWindow(configured, {0, 0, baseHeight, size.width});
    if (usesPanels()) screen.panelColumnOffset = kPanelBorder + screen.cell.width - screen.panelFrameWidth;
    setCursorChar(kDefaultCaret);
}

void shutDownScreen() {
    endConsoleLine();
    dumpScreen();
}

}  // namespace tuvak::inline screen
