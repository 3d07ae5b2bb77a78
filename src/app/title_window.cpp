/*
 * Shows at most one opening picture: the installation's own if it is found, else the system's in a
 * framed window. The two functions share startPictureShown, so showStartPicture has to run first
 * for the title window to be skipped. Both wait for a key or a time limit and then take their
 * picture down.
 */
#include "app/title_window.h"

#include <algorithm>
#include <chrono>

#include "app/process_state.h"
#include "runtime/files/file_block.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"

namespace tuvak::inline app {
namespace {

using namespace std::chrono_literals;

constexpr Size kLogoSize{3370, 6130};
constexpr CellSize kSmallestScreen{23, 77};

// Needs a positive step; roundUp(3370, 160) is 3529 / 160 * 160 = 3520.
int roundUp(int value, int step) { return (value + step - 1) / step * step; }

/// Whole cells in the middle of the screen, with room for the picture inside the frame.
Rect titleArea() {
    const CellMetrics cell = screenState().cell;
    const CellSize screen = screenState().textSize;
    // The two extra rows make room for the frame; one row of the screen is left out, both here and
    // when centring.
    const int rows = std::min(roundUp(kLogoSize.height, cell.height) / cell.height + 2, screen.height - 1);
    const int columns = std::min(roundUp(kLogoSize.width, cell.width) / cell.width + 2, screen.width);
    return {(screen.height - 1 - rows) / 2 * cell.height, (screen.width - columns) / 2 * cell.width, rows * cell.height,
            columns * cell.width};
}

}  // namespace

void showStartPicture() {
    FileBlock picture;
    if (!hasDesktopWindow() || !findOnSearchPath(picture, "logo.bmp")) return;
    appProcess().startPictureShown = true;
    showLogo({}, picture.name());
    waitForEventFor(3s);
    hideLogo();
    drainWindowEvents();
}

void showTitleWindow() {
    const ScreenState& screen = screenState();
    if (!hasDesktopWindow() || appProcess().startPictureShown || screen.textSize.height < kSmallestScreen.height ||
        screen.textSize.width < kSmallestScreen.width) {
        return;
    }
    const Rect area = titleArea();
    if (!showTextWindow({.area = area,
                         .attribute = screen.defaultAttribute,
                         .frameAttribute = screen.defaultFrameAttribute,
                         .bottomText = kBuildStamp})) {
        return;
    }
    // The area is in tenths of a pixel and the logo's place in pixels, hence the division after
    // centring.
    showLogo({(area.top + (area.height - kLogoSize.height) / 2) / kTenthsPerPixel,
              (area.left + (area.width - kLogoSize.width) / 2) / kTenthsPerPixel});
    const KeyCode pressed = waitForEventFor(20s, true);
    // Enter and space are used up here; another key is not taken by this function.
    if (pressed == key::kEnter || pressed == key::kSpace) takePendingEvent();
    hideLogo();
    closeWindow();
}

}  // namespace tuvak::inline app
