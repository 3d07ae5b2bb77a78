#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"

/// The desktop window around the text screen.
namespace tuvak::inline screen {

/// When this version of the system was made, as the title window and the version box tell it.
constexpr std::string_view kBuildStamp = "21.02.20 11:28:07";

/// Opens the display, runs `interpreter` on a thread of its own (with a large stack; it has the input) and the event
/// loop on the calling thread, which must be the main one. Closing the window makes `shutdownRequested` true and
/// the interpreter's next poll or wait throw `Abort`. Returns what `interpreter` returns, once it has; 0 when an
/// `Abort` left it during shutdown, else 4. The window appears with the first screen that is set up.
int runWithDisplay(const std::function<int()>& interpreter);

/// False when the system runs without a display.
[[nodiscard]] bool hasDesktopWindow();

const std::string& windowTitle();
void setWindowTitle(std::string_view title);

void minimizeMainWindow();
void maximizeMainWindow();
void restoreMainWindow();
/// Takes the window off the desktop, with `tip` as its title, until one of the calls above or the user brings it back.
void hideMainWindowToTray(std::string_view tip);
/// Sizes and scrolls the window so that it shows just the current text window.
void fitMainWindowToScreen();
[[nodiscard]] bool mainWindowIsMinimized();
/// Puts the window's top left corner at a point of the desktop.
void moveMainWindow(PixelPoint position);
/// By how much the desktop is higher and wider than the window.
PixelSize roomBesideMainWindow();
void bringMainWindowToFront();

struct HotKeyModifiers {
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool super = false;  ///< the key with the system's logo
};

/// Takes a key from the whole desktop: each press reaches the program as `key::kSystemHotKey`, whatever window has the
/// focus, until another key takes its place. The key is named by the number that programs give it: 8 Backspace, 9 Tab,
/// 13 Enter, 27 Esc, 32 the space bar, 33 to 40 the paging and arrow keys, 45 Insert, 46 Delete, the codes of the
/// digits and capital letters, 96 to 111 the keypad, 112 to 135 F1 to F24. False for a number that names no key,
/// without a desktop, or when another program holds the key.
[[nodiscard]] bool setSystemHotKey(int keyNumber, HotKeyModifiers modifiers);

/// Shows the start-up picture of 613 x 337 pixels over the screen: the bitmap file, or our own when the name is empty.
void showLogo(PixelPoint position, std::string_view fileName = {});
void hideLogo();

/// The icon of the main window from a file, or its own one for an empty name or a file that cannot be read.
void setMainWindowIcon(std::string_view fileName);

enum class MenuEnabling {
    Reset,           ///< allow everything, and let closing end the system at once
    AllowClosing,    ///< takes back one `ForbidClosing`
    ForbidClosing,   ///< these nest
    CloseLocked,     ///< forbid closing, and drop `CloseByProgram`
    CloseByProgram,  ///< closing only sets `closeRequested`
    Immovable,       ///< the user cannot move or resize the window
    EnablePrinterSetup,
    DisablePrinterSetup,
    EnablePrinterParameters,
    DisablePrinterParameters,
    EnablePrinterTest,
    DisablePrinterTest,
    EnableToolbar,
    DisableToolbar,
};
void updateMenuEnabling(MenuEnabling change);

/// Shows the standard menu and toolbar anew, as the settings and the running utility ask for them.
void refreshToolbar();

/// `.newwin(`: puts the whole screen aside, unless one is put aside already. The caller then sets up the new one.
void saveWholeScreen();
/// `.oldwin()`: brings back the screen that was put aside, if any.
void restoreSavedScreen();

}  // namespace tuvak::inline screen
