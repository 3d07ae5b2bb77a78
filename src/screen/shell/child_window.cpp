/*
 * Opens and closes child windows, each a desktop window with a numbered window record and text
 * windows inside it. `createChildWindow` computes the size, claims a free record under a lock,
 * opens the desktop window and then the text windows, and takes its steps back if one of them
 * fails. A lock shared by the process guards the choice and release of records, since editor
 * threads open windows as well. Desktop sizes are in pixels, while fonts and text windows are
 * measured in tenths.
 */
#include "screen/child_window.h"

#include <algorithm>
#include <mutex>

#include "host/display.h"
#include "runtime/code_page.h"
#include "screen/frames.h"
#include "screen/process_state.h"
#include "screen/screen_fonts.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr int kPanelBorderPixels = 16;
constexpr int kPanelBandPixels = 12;
constexpr int kWidthStep = 8;
constexpr PixelSize kSmallestWindow{48, 64};

/// An editor beside the program opens and closes its desktop window on a thread of its own.
std::mutex& recordChoice() { return screenProcess().recordChoice; }

// Call it with `recordChoice` held. The search starts at 1 and so leaves out the main window;
// `kWindowRecordCount` as the result means that none is free.
int freeRecordNumber() {
    int number = 1;
    while (number < kWindowRecordCount && windowRecord(number).inUse) ++number;
    return number;
}

int messageLineHeight() { return fontOf(screenState().messageAttribute).cell.height; }

/// A panel is as much larger than its text as its borders, its two bands and the message line need.
PixelSize contentSize(const ChildWindowRequest& request) {
    PixelSize size = request.area.size();
    if (request.kind == ChildWindowKind::Panel) {
        const int bands = 2 * fontOf(request.frameAttribute).cell.height;
        // With cells of 160 by 80 in each font, the height grows by 16 + 12 + 48 = 76 pixels and
        // the width by 16 + 16 = 32, so an area of 400 by 640 needs 476 by 672.
        size.height += kPanelBorderPixels + kPanelBandPixels + toPixels(bands + messageLineHeight());
        size.width += kPanelBorderPixels + toPixels(2 * fontOf(request.attribute).cell.width);
    }
    const host::PixelRect room = host::display().workArea();
    const host::PixelSize decoration = host::display().decorationSize();
    // The smallest size wins over the room on the desktop.
    size.height = std::max(std::min(size.height, room.height - decoration.height), kSmallestWindow.height);
    size.width = std::max(std::min(size.width, room.width - decoration.width), kSmallestWindow.width);
    // Rounds up to a multiple of 8: 645 becomes 648, and the outer remainder keeps 640 at 640.
    size.width += (kWidthStep - size.width % kWidthStep) % kWidthStep;
    return size;
}

host::PixelPoint placeOnDesktop(const ChildWindowRequest& request, PixelSize size) {
    const host::PixelRect room = host::display().workArea();
    const host::PixelSize decoration = host::display().decorationSize();
    const int freeHeight = std::max(room.height - size.height - decoration.height, 0);
    const int freeWidth = std::max(room.width - size.width - decoration.width, 0);
    using namespace placement;
    // Without `kGiven` the other flags are ignored and the area's corner counts alone.
    const int flags = request.placementFlags & kGiven ? request.placementFlags : 0;
    // An edge flag wins over centring, and centring adds half the free room to the requested
    // corner. With 560 pixels free and a top of 20, that is 300.
    const int top = flags & kAtBottomEdge ? freeHeight : request.area.top + (flags & kCentredDown ? freeHeight / 2 : 0);
    const int left =
        flags & kAtRightEdge ? freeWidth : request.area.left + (flags & kCentredAcross ? freeWidth / 2 : 0);
    return {room.top + std::clamp(top, 0, freeHeight), room.left + std::clamp(left, 0, freeWidth)};
}

[[nodiscard]] bool openInnerWindows(const ChildWindowRequest& request, Size size) {
    const int textHeight = size.height - messageLineHeight();
    const Rect messageArea{textHeight, 0, messageLineHeight(), size.width};
    if (!openTextWindow(messageArea, screenState().messageAttribute, 0, WindowFit::Exact)) return false;
    // Acts on the current window, so it has to follow the opening directly.
    currentTextWindow().owner.role = ChildRole::Inside;
    screenState().outputWindow = currentTextWindowIndex();

    const Rect textArea{0, 0, textHeight, size.width};
    const bool opened = request.kind == ChildWindowKind::Plain
                            ? openTextWindow(textArea, request.attribute, 0, WindowFit::Exact)
                            : showTextWindow({.area = textArea,
                                              .attribute = request.attribute,
                                              .flags = window_flag::kAllSides | window_flag::kPanel,
                                              .frameAttribute = attrWithScheme(screenState().defaultFrameAttribute,
                                                                               request.frameAttribute),
                                              .title = " ",
                                              .bottomText = " "});
    if (opened) currentTextWindow().owner.role = ChildRole::Inside;
    return opened;
}

}  // namespace

bool createChildWindow(const ChildWindowRequest& request, std::string_view title) {
    flushScreenUpdate();
    const PixelSize size = contentSize(request);
    const int previous = currentWindowRecord().number;
    // A copy taken now, so that the new window starts with the colours of the one that was
    // current.
    const Palette palette = currentWindowRecord().palette;
    // Held from the search until the record is set up, so that no other thread searches in
    // between.
    std::unique_lock choice(recordChoice());
    const int number = freeRecordNumber();
    if (number == kWindowRecordCount) return false;
    host::display().openWindow(
        number,
        {.title = toUtf8(title), .contentSize = {size.height, size.width}, .position = placeOnDesktop(request, size)});
    initWindowRecord(number, size).palette = palette;
    // Must come before the failure path: `closeChildWindow` locks the same mutex, which a thread
    // cannot lock twice.
    choice.unlock();
    if (!openPlaceholderWindow(number, request.attribute, request.frameAttribute)) {
        closeChildWindow(number);
        selectWindowRecord(previous);
        return false;
    }
    // An editor gets no message area or text window here.
    if (request.kind == ChildWindowKind::Editor || openInnerWindows(request, toTenths(size))) return true;
    closeWindow();
    return false;
}

void closeChildWindow(int windowRecordNumber) {
    if (windowRecordNumber == host::kMainWindow) return;
    // Covers both steps, so that the number is not given out again while its desktop window is
    // still closing.
    const std::lock_guard choice(recordChoice());
    host::display().closeWindow(windowRecordNumber);
    // Everything but the number goes back to its default.
    windowRecord(windowRecordNumber) = {.number = windowRecordNumber};
}

}  // namespace tuvak::inline screen
