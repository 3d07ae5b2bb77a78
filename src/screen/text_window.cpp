/*
 * Keeps the overlapping text windows of the calling thread and repairs the screen when one is
 * opened, moved, hidden or closed. Opening fits the area into the screen, takes a slot in the
 * table, saves what will be covered and then clears the window. To reach a window deeper in the
 * stack, those above it are lifted from the top down and put back from the bottom up, saving
 * afresh what they cover. Removing a window leaves the current index alone, so the public closing
 * functions end by selecting the topmost window left.
 */
#include "screen/text_window.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>
#include <utility>

#include "host/display.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/child_window.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/hint_box.h"
#include "screen/screen_fonts.h"
#include "screen/thread_state.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

constexpr int kFirstStackedWindow = kBaseWindow + 1;

[[nodiscard]] bool isWindowIndex(int index) { return index >= 0 && index < kTextWindowCount; }
// The range is tested first, because `textWindow` throws for an index outside the table;
// `kNoWindow` thus counts as not open. Hidden windows are open.
bool isOpen(int index) { return isWindowIndex(index) && textWindow(index).state != WindowState::Free; }

[[nodiscard]] bool isInView(int index) {
    const auto& order = textWindows().displayOrder;
    return std::ranges::find(order, index) != order.end();
}

/// Whatever floats over the windows must go before they change.
void clearOverlays() {
    if (!threadDrawsOnScreen()) return;
    host::display().hideTooltip();
    removeHintBox();
}

// The area is cut to the canvas, and the corner kept is that of the cut piece, so the patch goes
// back where it came from.
SavedArea saveArea(int recordNumber, Rect area) {
    if (!threadDrawsOnScreen()) return {};
    const Canvas& canvas = windowRecord(recordNumber).canvas;
    const PixelRect pixels = toPixels(area).intersected(canvas.bounds());
    return {recordNumber, pixels.corner(), canvas.save(pixels)};
}

/// The strips to the right of a window and below it.
std::array<Rect, 2> shadowStrips(Rect outer) {
    // The strips do not overlap; the lower one takes the corner. With a shadow of 60 by 60, a
    // window at top 100, left 100, 200 high and 400 wide gets one strip right of 500, from 160
    // down to 300, and one below 300, from 160 across to 560.
    const Size shadow = shadowSize();
    return {Rect{outer.top + shadow.height, outer.right(), outer.height - shadow.height, shadow.width},
            Rect{outer.bottom(), outer.left + shadow.width, shadow.height, outer.width}};
}

void drawShadow(const TextWindow& window) {
    WindowRecord& record = windowRecord(window.owner.record);
    Canvas& canvas = record.canvas;
    const CellAttribute attribute = screenState().shadowAttribute;
    for (const Rect strip : shadowStrips(window.outer)) {
        const PixelRect area = toPixels(strip);
        if (screenState().graphicScreen) {
            canvas.pixels().fill(area, coloursOf(attribute).background);
        } else {
            const CellRect cells = canvas.cellsIn(area);
            for (int row = cells.top; row < cells.bottom(); ++row) {
                for (int column = cells.left; column < cells.right(); ++column) {
                    canvas.noteCell({row, column}, {canvas.cellAt({row, column}).character, attribute});
                }
            }
            canvas.repaint(cells);
        }
        invalidateScreenRect(record, area);
    }
}

/// Keeps what the window is about to cover, and casts its shadow.
void coverScreen(TextWindow& window) {
    if (!threadDrawsOnScreen()) return;
    // Saving comes before the shadow is drawn, or the shadow would be kept as part of what lies
    // beneath.
    if (window.cover.keeps) {
        window.cover.under = {saveArea(window.owner.record, window.outer)};
        for (const Rect strip : shadowStrips(window.outer)) {
            if (window.frame.shadow) window.cover.under.push_back(saveArea(window.owner.record, strip));
        }
    }
    if (window.frame.shadow) drawShadow(window);
}

/// Takes the image of a window that nothing covers off the screen.
void liftOff(TextWindow& window) {
    // Nothing was saved for a window that keeps nothing, so its picture stays on the screen. The
    // same test makes a second lift harmless, since the first one empties `under`.
    if (window.cover.under.empty()) return;
    window.cover.image = saveArea(window.owner.record, window.outer).patch;
    for (const SavedArea& area : std::exchange(window.cover.under, {})) restoreScreenArea(area);
}

void putDown(TextWindow& window) {
    if (!window.cover.keeps) return;
    // What lies below may have changed since the lift, so it is saved afresh, and before the image
    // is drawn over it.
    coverScreen(window);
    restoreScreenArea({window.owner.record, toPixels(window.outer.corner()), std::exchange(window.cover.image, {})});
}

/// Takes a window from among those in view; the ones above it are lifted and put back.
void takeOutOfView(int index) {
    auto& order = textWindows().displayOrder;
    const auto place = std::ranges::find(order, index);
    if (place == order.end()) return;
    const std::vector<int> above(place + 1, order.end());
    order.erase(place);

    // Top down, because a window's saved areas hold the screen as it was when that window was put
    // down, lower windows included. With 2, 5, 3 in view and 2 to go, 3 is lifted, then 5, then 2;
    // afterwards 5 and 3 are put back in that order.
    for (const int other : above | std::views::reverse) liftOff(textWindow(other));
    TextWindow& window = textWindow(index);
    // Without saved areas `liftOff` returns at once, which leaves the picture of a detached window
    // on the screen.
    if (window.state == WindowState::Detached) window.cover.under.clear();
    liftOff(window);
    window.state = WindowState::Hidden;
    for (const int other : above) putDown(textWindow(other));
}

// The window must not be in `displayOrder` at this point, or it would be listed twice.
void putOnTop(int index) {
    putDown(textWindow(index));
    textWindow(index).state = WindowState::Shown;
    textWindows().displayOrder.push_back(index);
}

void selectTopmost() {
    const auto& order = textWindows().displayOrder;
    selectTextWindow(order.empty() ? kNoWindow : order.back());
}

/// The slot after the highest one in use; when the table ends there, the lowest free one.
int findFreeSlot() {
    // With no window open this is slot 0, so the message window comes first and the base window
    // second. Gaps are left alone until slot 105 is in use; the search for one then starts at 2.
    if (const int next = highestUsedTextWindow() + 1; next < kTextWindowCount) return next;
    for (int index = kFirstStackedWindow; index < kTextWindowCount; ++index) {
        if (!isOpen(index)) return index;
    }
    return kNoWindow;
}

/// Enters a window in the table and makes it current; null when the table is full.
TextWindow* addWindow(TextWindow window) {
    const int index = findFreeSlot();
    if (index == kNoWindow) {
        beep();
        showMessageBox(errorText(Error::TooManyWindows), "Chyba", BoxIcon::Warning);
        runState().status = RunStatus::Aborted;
        return nullptr;
    }
    TextWindowTable& table = textWindows();
    window.state = WindowState::Shown;
    // Windows 0 and 1 save nothing, whatever the caller asked for.
    window.cover.keeps = window.cover.keeps && index >= kFirstStackedWindow;
    table.windows[index] = std::move(window);
    table.creationOrder.push_back(index);
    table.displayOrder.push_back(index);
    table.current = index;
    return &table.windows[index];
}

Rect snappedToCells(Rect area) {
    const CellMetrics& cell = screenState().cell;
    return {roundedDown(area.top, cell.height), roundedDown(area.left, cell.width), roundedUp(area.height, cell.height),
            roundedUp(area.width, cell.width)};
}

/// Moves and cuts a stretch until it lies between 0 and the limit.
void fitStretch(int& start, int& length, int limit) {
    // The length is cut first, because the highest possible start depends on it. For a limit of
    // 1000, start 900 and length 300 give 700 and 300; a length of 1200 gives 0 and 1000.
    length = std::clamp(length, 0, std::max(limit, 0));
    start = std::clamp(start, 0, std::max(limit - length, 0));
}

void fitIntoScreen(TextWindow& window, WindowFit fit) {
    constexpr int kEnlargement = 160;
    // One side is enough: `hasSide` with the mask of all four is true when any of them is set.
    const bool framed = window.hasSide(window_flag::kAllSides) && fit == WindowFit::Fitted;
    Rect& area = window.outer;
    if (window.openFlags & window_flag::kEnlarged) {
        area.height += kEnlargement;
        area.width += kEnlargement;
    }
    if (framed || !screenState().graphicScreen) area = snappedToCells(area);

    Size room = windowRecord(window.owner.record).screenSize;
    const Size shadow = shadowSize();
    // Just the size decides here, as the position is corrected below. A shadow that stays takes
    // its room off the limits.
    if (area.height + shadow.height > room.height || area.width + shadow.width > room.width)
        window.frame.shadow = false;
    if (window.frame.shadow) room = {room.height - shadow.height, room.width - shadow.width};
    fitStretch(area.top, area.height, room.height);
    fitStretch(area.left, area.width, room.width);
    if (framed) {
        // Cutting to the screen can leave part of a cell, so the size goes down to whole cells of
        // the window's own font.
        area.height = roundedDown(area.height, window.cell.height);
        area.width = roundedDown(area.width, window.cell.width);
    }
}

Edges edgesInsideFrame(const TextWindow& window) {
    Edges edges = Edges::of(window.outer);
    if (window.openFlags & window_flag::kNoCopy) return edges;
    if (window.hasSide(window_flag::kTopSide)) edges.top += window.cell.height;
    if (window.hasSide(window_flag::kBottomSide)) edges.bottom -= window.cell.height;
    if (window.hasSide(window_flag::kLeftSide)) edges.left += window.cell.width;
    if (window.hasSide(window_flag::kRightSide)) edges.right -= window.cell.width;
    return edges;
}

// Edges, cursor, parts and separators hold screen positions, not offsets from the outer corner, so
// all of them must move together.
void moveBy(TextWindow& window, Point distance) {
    window.outer = window.outer.moved(distance);
    window.edges = Edges::of(window.edges.rect().moved(distance));
    window.cursor = window.cursor + distance;
    for (TextWindow& part : window.split.parts) moveBy(part, distance);
    for (SubWindowSeparator& line : window.split.separators) {
        line.from = line.from + distance;
        line.to = line.to + distance;
    }
}

void removeWindow(int index) {
    TextWindowTable& table = textWindows();
    // Comes first, because it needs the saved areas that resetting the slot throws away. The
    // current index may name a free slot afterwards, so callers must select another window.
    takeOutOfView(index);
    table.windows[index] = {};
    std::erase(table.creationOrder, index);
    std::erase(table.hiddenStack, index);
    // The output window is one of the program's; an editor beside it numbers its own windows.
    if (screenState().outputWindow == index && runState().threadNumber == kMainThreadNumber) {
        screenState().outputWindow = kMessageWindow;
    }
}

/// Removes all text windows of a desktop window, and that window.
void removeDesktopWindow(int recordNumber) {
    const std::vector<int> open = textWindows().creationOrder;
    for (const int index : open | std::views::reverse) {
        if (textWindow(index).owner.record == recordNumber) removeWindow(index);
    }
    // Comes last, since the text windows put their saved areas back on the canvas of this record.
    closeChildWindow(recordNumber);
}

void closeWindowAt(int index) {
    const TextWindow& window = textWindow(index);
    // Record 0 is the main window, which is not closed along with a text window.
    if (window.owner.role != ChildRole::None && window.owner.record != 0) {
        removeDesktopWindow(window.owner.record);
    } else {
        removeWindow(index);
    }
}

[[nodiscard]] bool mayClose(int index) {
    return index >= kFirstStackedWindow && isOpen(index) && index != screenState().protectedWindow;
}

}  // namespace

Rect TextWindow::contentArea() const {
    return virtualArea ? Rect::at(edges.rect().corner(), virtualArea->size) : edges.rect();
}

// The table is thread-local through `screenThread`, so an index means nothing to another thread.
TextWindowTable& textWindows() { return screenThread().textWindows.get(); }

TextWindow& textWindow(int index) { return textWindows().windows.at(index); }
TextWindow& currentTextWindow() { return textWindow(std::max(currentTextWindowIndex(), 0)); }
int currentTextWindowIndex() { return textWindows().current; }

int highestUsedTextWindow() {
    const auto& open = textWindows().creationOrder;
    return open.empty() ? kNoWindow : std::ranges::max(open);
}

int freeTextWindowCount() { return kTextWindowCount - static_cast<int>(textWindows().creationOrder.size()); }

int findTextWindow(int windowId) {
    for (const int index : textWindows().creationOrder) {
        if (textWindow(index).windowId == windowId) return index;
    }
    return kNoWindow;
}

int textWindowAt(Point point) {
    // From the top down, so the first hit is the window that covers the others at this point.
    for (const int index : textWindows().displayOrder | std::views::reverse) {
        const TextWindow& window = textWindow(index);
        if (window.owner.record == currentWindowRecord().number && window.outer.contains(point)) return index;
    }
    return kMessageWindow;
}

void initTextWindows() { textWindows() = {}; }

bool openTextWindow(Rect area, CellAttribute attribute, unsigned flags, WindowFit fit) {
    clearOverlays();
    attribute = completedAttribute(attribute, screenState().defaultAttribute);
    if (flags & window_flag::kAllSides && !(flags & window_flag::kStyleMask)) flags |= window_flag::kDoubleFrame;

    // Built outside the table, so a full table leaves nothing half entered. A height of -800 gives
    // a window 800 high that saves nothing.
    TextWindow request{.openFlags = flags,
                       .outer = {area.top, area.left, std::abs(area.height), area.width},
                       .cell = fontOf(attribute).cell,
                       .style = {.text = attribute, .fill = attribute, .frame = attribute, .caret = cursorChar()},
                       .frame = {.shadow = (flags & window_flag::kShadow) != 0},
                       .owner = {.record = currentWindowRecord().number},
                       .cover = {.keeps = area.height >= 0 && !(flags & window_flag::kNoCopy)}};
    fitIntoScreen(request, fit);
    request.edges = edgesInsideFrame(request);
    TextWindow* window = addWindow(std::move(request));
    if (!window) return false;

    const ScreenUpdate update;
    // The covered pixels must be saved before the clearing paints over them.
    coverScreen(*window);
    clearInWindow(window->outer, attribute);
    setFontSlot(attribute);
    clearTextWindow();
    return true;
}

bool openPlaceholderWindow(int windowRecordNumber, CellAttribute attribute, CellAttribute frameAttribute) {
    clearOverlays();
    const Rect whole = Rect::at({}, windowRecord(windowRecordNumber).screenSize);
    TextWindow* window = addWindow({.outer = whole,
                                    .edges = Edges::of(whole),
                                    .cell = fontOf(attribute).cell,
                                    .style = {.text = attribute, .fill = attribute, .frame = frameAttribute},
                                    .owner = {.record = windowRecordNumber, .role = ChildRole::Placeholder},
                                    .cover = {.keeps = false}});
    if (!window) return false;
    window->cursor = window->home();
    // `openTextWindow` puts a new window into the current record, so those opened next land in
    // this one.
    selectWindowRecord(windowRecordNumber);
    return true;
}

void selectTextWindow(int index) {
    if (index != kNoWindow && !isOpen(index)) return;
    textWindows().current = index;
    // A thread that does not draw still changes its current window, but leaves record, font and
    // caret alone.
    if (index == kNoWindow || !threadDrawsOnScreen()) return;
    selectWindowRecord(textWindow(index).owner.record);
    setFontSlot(textWindow(index).style.text);
    restoreCursorPos();
}

TextWindowScope::TextWindowScope(int index) : previous_(textWindows().current) {
    // With an index that is not open, output stays with the current window.
    if (isOpen(index)) textWindows().current = index;
}

TextWindowScope::~TextWindowScope() { textWindows().current = previous_; }

void hideTextWindow() {
    const int index = currentTextWindowIndex();
    if (index < kFirstStackedWindow) return;
    clearOverlays();
    const ScreenUpdate update;
    takeOutOfView(index);
    selectTopmost();
}

void raiseTextWindow(int index) {
    if (!isOpen(index)) return;
    // `isInView` also keeps `back()` from reading an empty list. A window already on top, like
    // windows 0 and 1, is selected without being redrawn.
    if (index >= kFirstStackedWindow && !(isInView(index) && textWindows().displayOrder.back() == index)) {
        clearOverlays();
        const ScreenUpdate update;
        takeOutOfView(index);
        putOnTop(index);
        // Otherwise `showTextWindowStack` would put the window in view a second time.
        std::erase(textWindows().hiddenStack, index);
    }
    selectTextWindow(index);
}

void toggleTextWindow(int index) {
    if (!isOpen(index)) return;
    if (!isInView(index)) return raiseTextWindow(index);
    // `hideTextWindow` works on the current window, hence the selection first. A covered window is
    // hidden too, not raised; windows 0 and 1 merely become current.
    selectTextWindow(index);
    hideTextWindow();
}

void raiseNextTextWindow() {
    const int highest = highestUsedTextWindow();
    if (highest == kBaseWindow) {
        const TextWindowScope message(kMessageWindow);
        writeInWindow(currentTextWindow().home(), inverseAttribute(screenState().defaultAttribute), "F9-odkryj");
    }
    // The search does not wrap round: when the highest window is current, nothing is raised.
    for (int index = currentTextWindowIndex() + 1; index <= highest; ++index) {
        if (isOpen(index)) return raiseTextWindow(index);
    }
}

void moveTextWindow(Point corner) {
    const int index = currentTextWindowIndex();
    if (index < kFirstStackedWindow) return;
    clearOverlays();
    const ScreenUpdate update;
    TextWindow& window = textWindow(index);
    // Must happen while `outer` still holds the old place, from which the image is taken.
    takeOutOfView(index);

    const Rect wanted = Rect::at(corner, window.outer.size());
    Rect area = screenState().graphicScreen ? toTenths(toPixels(wanted)) : snappedToCells(wanted);
    const Size room = windowRecord(window.owner.record).screenSize;
    fitStretch(area.top, area.height, room.height);
    fitStretch(area.left, area.width, room.width);
    // Of `area` just the corner is used; the window keeps its size even where fitting or snapping
    // changed that of `area`.
    const Point distance = area.corner() - window.outer.corner();
    moveBy(window, distance);
    if (window.virtualArea) {
        for (ScrollBar* bar : {&window.virtualArea->verticalBar, &window.virtualArea->horizontalBar}) {
            bar->area = bar->area.moved(distance);
        }
    }
    putOnTop(index);
    selectTextWindow(index);
}

void closeWindow() {
    if (!mayClose(currentTextWindowIndex())) return;
    clearOverlays();
    const ScreenUpdate update;
    closeWindowAt(currentTextWindowIndex());
    selectTopmost();
}

void closeDesktopWindow(int windowRecordNumber) {
    if (windowRecordNumber == 0) return;
    clearOverlays();
    const ScreenUpdate update;
    removeDesktopWindow(windowRecordNumber);
    selectTopmost();
}

void closeAllTextWindows() {
    if (highestUsedTextWindow() < kFirstStackedWindow) return;
    clearOverlays();
    const ScreenUpdate update;
    const std::vector<int> open = textWindows().creationOrder;
    for (const int index : open | std::views::reverse) {
        // Closing one window of a desktop window can remove others in it, so later entries of the
        // copy may be gone already; `mayClose` skips them.
        if (mayClose(index)) closeWindowAt(index);
    }
    selectTopmost();
}

void hideTextWindowStack() {
    TextWindowTable& table = textWindows();
    // `currentBeforeHiding` also marks the stack as hidden, so a second call changes nothing.
    if (table.currentBeforeHiding != kNoWindow || table.current == kNoWindow) return;
    clearOverlays();
    const ScreenUpdate update;
    table.currentBeforeHiding = table.current;
    // Stops at the first window below slot 2. With 0, 1, 2, 5, 3 in view the hidden stack becomes
    // 3, 5, 2.
    while (!table.displayOrder.empty() && table.displayOrder.back() >= kFirstStackedWindow) {
        table.hiddenStack.push_back(table.displayOrder.back());
        takeOutOfView(table.displayOrder.back());
    }
    if (threadDrawsOnScreen()) savePalette();
    selectTopmost();
}

void showTextWindowStack() {
    TextWindowTable& table = textWindows();
    if (table.currentBeforeHiding == kNoWindow) return;
    const ScreenUpdate update;
    if (threadDrawsOnScreen()) restoreSavedPalette(SavedPaletteUse::RestoreAndDrop);
    const std::vector<int> hidden = std::exchange(table.hiddenStack, {});
    // Backwards, so the lowest returns first: 3, 5, 2 comes into view as 2, 5, 3.
    for (const int index : hidden | std::views::reverse) putOnTop(index);
    selectTopmost();
    // If that window was closed meanwhile, the call ignores it and the topmost one stays current.
    // The exchange also permits the next hiding.
    selectTextWindow(std::exchange(table.currentBeforeHiding, kNoWindow));
}

SavedArea saveScreenArea(Rect area) {
    if (!screenState().graphicScreen) {
        // Rounded twice, because lowering the corner alone would lose the far edge. With cells 160
        // high, top 170 and height 160 end at 330; measured from the lowered top 160 that is 170,
        // rounded up to 320, whereas one rounding would stop at 320 on the screen.
        const Rect start = snappedToCells(area);
        area = snappedToCells(Rect::fromEdges(start.top, start.left, area.bottom(), area.right()));
    }
    return saveArea(currentTextWindow().owner.record, area);
}

void restoreScreenArea(const SavedArea& saved) {
    if (!threadDrawsOnScreen()) return;
    WindowRecord& record = windowRecord(saved.windowRecord);
    record.canvas.restore(saved.patch, saved.corner);
    invalidateScreenRect(record, PixelRect::at(saved.corner, saved.patch.size));
}

Size shadowSize() {
    // 60 tenths are 6 pixels. Without graphics a shadow is one row high and two columns wide.
    constexpr int kGraphicShadow = 60;
    const ScreenState& screen = screenState();
    return screen.graphicScreen ? Size{kGraphicShadow, kGraphicShadow}
                                : Size{screen.cell.height, 2 * screen.cell.width};
}

void restartPaging() {
    currentTextWindow().output.pageLines = 0;
    currentTextWindow().output.drawn = false;
    textWindows().pagingSuspended = false;
}

}  // namespace tuvak::inline screen
