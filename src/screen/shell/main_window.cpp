/*
 * Runs the interpreter on a thread of its own beside the display's loop, turns the way it ended
 * into an exit code, and keeps the title and the saved screen of the main window. runWithDisplay
 * installs the display before anything else and removes it near the end; the functions that call
 * host::display() belong in between. Most of them pass a request on under kMainWindow, with texts
 * converted to UTF-8 on the way. saveWholeScreen and restoreSavedScreen are a pair that shares a
 * single slot.
 */
#include "screen/main_window.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "host/desktop/pictures.h"
#include "host/display.h"
#include "host/ending_signals.h"
#include "host/thread.h"
#include "runtime/code_page.h"
#include "runtime/run_state.h"
#include "runtime/system_name.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/process_state.h"
#include "screen/screen_state.h"
#include "screen/shell/picture_files.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using host::kMainWindow;
using host::ShowState;

// The exit code of a program that ended by Abort without a shutdown having been requested.
constexpr int kExitAborted = 4;
/// For a request to end that no signal names: the code of a terminate.
constexpr int kExitTerminated = 143;
// Added to the number of the signal: 2 gives 130, and 15 gives 143, the same as kExitTerminated.
constexpr int kExitBySignal = 128;
constexpr host::PixelSize kLogoSize{337, 613};

// saveWholeScreen fills the members by position, so their order must match its arguments.
struct SavedScreen {
    WindowRecord record;
    TextWindowTable windows;
    ScreenState state;
};

}  // namespace

/// The title of the main window, and the screen kept while a child window takes its place.
struct MainWindowParts {
    std::string title = std::string(kSystemName);
    // Null while no screen is saved.
    std::unique_ptr<SavedScreen> savedScreen;
};

namespace {

MainWindowParts& mainWindow() { return screenProcess().mainWindow.get(); }

// The input is claimed on the thread that runs the interpreter, before any program code can ask
// for a key.
int runInterpreter(const std::function<int()>& interpreter) {
    claimInput();
    int exitCode = 0;
    try {
        exitCode = interpreter();
    } catch (const Abort&) {
        // A shutdown also unwinds the interpreter by Abort; that counts as an orderly end and not
        // as a failure.
        exitCode = shutdownRequested() ? 0 : kExitAborted;
    }
    stopKeyRecording();
    // A termination outranks whatever the interpreter returned: even after a result of 0 the code
    // is 128 plus the signal, or 143 when no signal is known.
    if (!inputQueue().terminated()) return exitCode;
    const int signal = host::endingSignal();
    return signal != 0 ? kExitBySignal + signal : kExitTerminated;
}

void showAs(ShowState state) { host::display().setShowState(kMainWindow, state); }

}  // namespace

int runWithDisplay(const std::function<int()>& interpreter) {
    // Comes first because setting the title and building the toolbar already talk to the display.
    host::installDisplay(host::openDisplay(inputQueue()));
    setWindowTitle(mainWindow().title);
    refreshToolbar();

    int exitCode = 0;
    {
        // The thread writes exitCode and this function reads it after the block, so the block must
        // not be left before the thread is done. The inner scope destroys the thread object before
        // the timers stop and the display is removed, both of which the interpreter may still use
        // until then.
        const host::Thread thread([&] {
            exitCode = runInterpreter(interpreter);
            host::display().quit();
        });
        // Stays in the display's loop until the interpreter's thread calls quit.
        host::display().run();
    }
    stopTimers();
    host::installDisplay(nullptr);
    return exitCode;
}

bool hasDesktopWindow() { return host::display().hasWindows(); }

const std::string& windowTitle() { return mainWindow().title; }

void setWindowTitle(std::string_view text) {
    // The copy is made before the assignment, so text may be a view of the title itself, as it is
    // when runWithDisplay calls. The title is kept in the program's own coding, and only the
    // display gets UTF-8.
    mainWindow().title = std::string(text);
    host::display().setTitle(kMainWindow, toUtf8(mainWindow().title));
}

void minimizeMainWindow() { showAs(ShowState::Minimised); }
void maximizeMainWindow() { showAs(ShowState::Maximised); }
void restoreMainWindow() { showAs(ShowState::Normal); }

void hideMainWindowToTray(std::string_view tip) {
    host::display().setTrayTip(kMainWindow, toUtf8(tip));
    showAs(ShowState::Hidden);
}

bool mainWindowIsMinimized() { return host::display().showState(kMainWindow) == ShowState::Minimised; }

void moveMainWindow(PixelPoint position) { host::display().moveWindow(kMainWindow, {position.row, position.column}); }

void fitMainWindowToScreen() {
    const PixelRect area = toPixels(currentTextWindow().outer);
    // The window is brought to its normal state first, so that the size is not applied to a
    // maximised or hidden one.
    showAs(ShowState::Normal);
    host::display().fitWindow(currentWindowRecord().number, {area.top, area.left, area.height, area.width});
}

void showLogo(PixelPoint position, std::string_view fileName) {
    if (!hasDesktopWindow()) return;
    // An empty name and a file that cannot be read end alike: a picture is drawn with the current
    // window title in it.
    auto logo = fileName.empty() ? nullptr : loadBitmapFile(fileName, kLogoSize);
    if (!logo)
        logo = std::make_shared<host::Image>(host::drawTitlePicture(kLogoSize, "TUVAK", toUtf8(mainWindow().title)));
    host::display().setOverlay(kMainWindow, std::move(logo), {position.row, position.column});
}

void hideLogo() { host::display().setOverlay(kMainWindow, nullptr, {}); }

void setMainWindowIcon(std::string_view fileName) {
    if (!hasDesktopWindow()) return;
    // The display gets null both for an empty name and for a file that yields no icon.
    host::display().setIcon(kMainWindow, fileName.empty() ? nullptr : loadIconFile(fileName));
}

PixelSize roomBesideMainWindow() {
    const host::PixelSize desktop = host::display().desktopSize();
    const host::PixelSize decoration = host::display().decorationSize();
    const host::PixelRect window = host::display().windowRect(host::kMainWindow);
    // What the desktop has left in each direction. A desktop 1080 high and 1920 wide, a decoration
    // of 30 and 10 and a window of 600 and 800 leave 450 and 1110.
    return {desktop.height - decoration.height - window.height, desktop.width - decoration.width - window.width};
}

void bringMainWindowToFront() {
    // A maximised window stays so, while a minimised or hidden one returns to normal. The state is
    // set even when it does not change, as this is the only call here that can raise the window.
    const host::ShowState state = host::display().showState(host::kMainWindow);
    host::display().setShowState(host::kMainWindow,
                                 state == host::ShowState::Maximised ? state : host::ShowState::Normal);
}

namespace {

// The numbers are Windows virtual key codes, in which digits and capital letters equal their ASCII
// codes. Small letters do not count as letters: 0x61 is the keypad 1 and not an a. As an example
// of a function key, 0x74 gives number 5.
std::optional<host::SystemHotKey> systemHotKeyNamed(int number) {
    using host::Key;
    constexpr int kFirstFunction = 0x70;
    constexpr int kLastFunction = 0x87;
    constexpr int kFirstKeypadDigit = 0x60;
    constexpr std::string_view kKeypadSigns = "*+ -./";  // 0x6A to 0x6F; 0x6C names no key
    if (number >= '0' && number <= '9') return host::SystemHotKey{.key = Key::Character, .character = char(number)};
    if (number >= 'A' && number <= 'Z') {
        return host::SystemHotKey{.key = Key::Character, .character = char(number - 'A' + 'a')};
    }
    if (number >= kFirstFunction && number <= kLastFunction) {
        return host::SystemHotKey{.key = Key::Function, .number = number - kFirstFunction + 1};
    }
    if (number >= kFirstKeypadDigit && number < kFirstKeypadDigit + 10) {
        return host::SystemHotKey{.key = Key::Keypad, .character = char('0' + number - kFirstKeypadDigit)};
    }
    // 0x6A gives 0, the asterisk, and 0x6D gives 3, the minus. 0x6C hits the blank that holds its
    // place, and smaller codes give a negative index; both go on to the table of names.
    const int sign = number - kFirstKeypadDigit - 10;
    if (sign >= 0 && sign < std::ssize(kKeypadSigns) && kKeypadSigns[sign] != ' ') {
        return host::SystemHotKey{.key = Key::Keypad, .character = kKeypadSigns[sign]};
    }
    struct Named {
        int number;
        Key key;
    };
    static constexpr std::array kNamed{
        Named{0x08, Key::Backspace}, Named{0x09, Key::Tab},         Named{0x0D, Key::Enter},
        Named{0x13, Key::Pause},     Named{0x1B, Key::Escape},      Named{0x21, Key::PageUp},
        Named{0x22, Key::PageDown},  Named{0x23, Key::End},         Named{0x24, Key::Home},
        Named{0x25, Key::Left},      Named{0x26, Key::Up},          Named{0x27, Key::Right},
        Named{0x28, Key::Down},      Named{0x2C, Key::PrintScreen}, Named{0x2D, Key::Insert},
        Named{0x2E, Key::Delete},    Named{0x91, Key::ScrollLock},
    };
    if (number == ' ') return host::SystemHotKey{.key = Key::Character, .character = ' '};
    for (const Named& named : kNamed) {
        if (named.number == number) return host::SystemHotKey{.key = named.key};
    }
    return std::nullopt;
}

}  // namespace

bool setSystemHotKey(int keyNumber, HotKeyModifiers modifiers) {
    auto key = systemHotKeyNamed(keyNumber);
    // The result is false if the number names no key, if there is no window, or if the display
    // itself says so.
    if (!key || !host::display().hasWindows()) return false;
    key->alt = modifiers.alt;
    key->control = modifiers.control;
    key->shift = modifiers.shift;
    key->super = modifiers.super;
    return host::display().setSystemHotKey(*key);
}

void saveWholeScreen() {
    flushScreenUpdate();
    // Only the first call saves. While a screen is kept, further calls leave it alone, so the
    // restore goes back to the outermost one.
    if (!mainWindow().savedScreen)
        mainWindow().savedScreen = std::make_unique<SavedScreen>(currentWindowRecord(), textWindows(), screenState());
}

void restoreSavedScreen() {
    // Moving the pointer out empties the slot, so a second restore does nothing and the next save
    // can store again.
    const auto saved = std::move(mainWindow().savedScreen);
    if (!saved) return;
    // Read before the record is moved away in the next step.
    const int number = saved->record.number;
    windowRecord(number) = std::move(saved->record);
    textWindows() = std::move(saved->windows);
    screenState() = std::move(saved->state);
    // Selection and redrawing come after all three parts are back, since they work on the restored
    // contents. The last call selects the index that is already current, so that the selection
    // takes effect on the replaced tables.
    selectWindowRecord(number);
    invalidateWholeScreen();
    selectTextWindow(currentTextWindowIndex());
}

}  // namespace tuvak::inline screen
