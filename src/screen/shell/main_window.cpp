#include "screen/main_window.h"

#include <memory>

#include "host/desktop/pictures.h"
#include "host/display.h"
#include "host/thread.h"
#include "runtime/code_page.h"
#include "runtime/run_state.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/screen_state.h"
#include "screen/shell/picture_files.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using host::kMainWindow;
using host::ShowState;

constexpr int kExitAborted = 4;
constexpr int kExitTerminated = 143;
constexpr host::PixelSize kLogoSize{337, 613};

std::string title = "ZorOVURO (5.88)";

struct SavedScreen {
    WindowRecord record;
    TextWindowTable windows;
    ScreenState state;
};
std::unique_ptr<SavedScreen> savedScreen;

int runInterpreter(const std::function<int()>& interpreter) {
    claimInput();
    int exitCode = 0;
    try {
        exitCode = interpreter();
    } catch (const Abort&) {
        exitCode = shutdownRequested() ? 0 : kExitAborted;
    }
    stopKeyRecording();
    return inputQueue().terminated() ? kExitTerminated : exitCode;
}

void showAs(ShowState state) { host::display().setShowState(kMainWindow, state); }

}  // namespace

int runWithDisplay(const std::function<int()>& interpreter) {
    host::installDisplay(host::openDisplay(inputQueue()));
    setWindowTitle(title);
    refreshToolbar();

    int exitCode = 0;
    {
        const host::Thread thread([&] {
            exitCode = runInterpreter(interpreter);
            host::display().quit();
        });
        host::display().run();
    }
    stopTimers();
    host::installDisplay(nullptr);
    return exitCode;
}

bool hasDesktopWindow() { return host::display().hasWindows(); }

const std::string& windowTitle() { return title; }

void setWindowTitle(std::string_view text) {
    title = std::string(text);
    host::display().setTitle(kMainWindow, toUtf8(title));
}

void minimizeMainWindow() { showAs(ShowState::Minimised); }
void maximizeMainWindow() { showAs(ShowState::Maximised); }
void restoreMainWindow() { showAs(ShowState::Normal); }

void hideMainWindowToTray(std::string_view tip) {
    host::display().setTrayTip(kMainWindow, toUtf8(tip));
    showAs(ShowState::Hidden);
}

void moveMainWindow(PixelPoint position) { host::display().moveWindow(kMainWindow, {position.row, position.column}); }

void fitMainWindowToScreen() {
    const PixelRect area = toPixels(currentTextWindow().outer);
    showAs(ShowState::Normal);
    host::display().fitWindow(currentWindowRecord().number, {area.top, area.left, area.height, area.width});
}

void showLogo(PixelPoint position, std::string_view fileName) {
    if (!hasDesktopWindow()) return;
    auto logo = fileName.empty() ? nullptr : loadBitmapFile(fileName, kLogoSize);
    if (!logo) logo = std::make_shared<host::Image>(host::drawTitlePicture(kLogoSize, "TUVAK", toUtf8(title)));
    host::display().setOverlay(kMainWindow, std::move(logo), {position.row, position.column});
}

void hideLogo() { host::display().setOverlay(kMainWindow, nullptr, {}); }

PixelSize roomBesideMainWindow() {
    const host::PixelSize desktop = host::display().desktopSize();
    const host::PixelSize decoration = host::display().decorationSize();
    const host::PixelRect window = host::display().windowRect(host::kMainWindow);
    return {desktop.height - decoration.height - window.height, desktop.width - decoration.width - window.width};
}

void bringMainWindowToFront() {
    const host::ShowState state = host::display().showState(host::kMainWindow);
    host::display().setShowState(host::kMainWindow,
                                 state == host::ShowState::Maximised ? state : host::ShowState::Normal);
}

void saveWholeScreen() {
    flushScreenUpdate();
    if (!savedScreen) savedScreen = std::make_unique<SavedScreen>(currentWindowRecord(), textWindows(), screenState());
}

void restoreSavedScreen() {
    const auto saved = std::move(savedScreen);
    if (!saved) return;
    const int number = saved->record.number;
    windowRecord(number) = std::move(saved->record);
    textWindows() = std::move(saved->windows);
    screenState() = std::move(saved->state);
    selectWindowRecord(number);
    invalidateWholeScreen();
    selectTextWindow(currentTextWindowIndex());
}

}  // namespace tuvak::inline screen
