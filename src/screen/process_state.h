#pragma once

#include <atomic>
#include <mutex>

#include "host/process_part.h"
#include "screen/line_pictures.h"

// What the screen floor keeps once for the whole process, shared by all its threads, in one struct. A module whose
// part is a type of its own keeps the type in its file; a part shared by threads is guarded by a lock of its own. The
// rest of the floor's state belongs to a thread (`screenThread()`) or is constant. The flag that asks a running
// program to look up (`attentionFlag`) stands apart, for every statement reads it.

namespace tuvak::inline screen {

struct ScreenState;
struct OutputChannels;
struct InputClient;
struct InputClaims;
class InputQueue;
struct HintSettings;
struct Pen;
class Transcript;
class ScreenErrorDisplay;
struct WindowRecords;
struct MainWindowParts;
struct WindowMenu;
struct Permissions;
struct ButtonBars;
struct ButtonBarHover;
struct PaletteRegisters;
struct FontSlots;
struct TranslationTable;
struct TimerParts;
struct KeyFiles;
struct Pointer;
struct MouseHistory;
struct ProgramKeys;
struct UserKeys;
struct InputHistoryLines;

struct ScreenProcess {
    /// The process has been asked to end (`shutdownRequested`).
    std::atomic<bool> shuttingDown{false};
    /// The window was asked to close, and whether the user asked it.
    std::atomic<bool> closeIsRequested{false};
    std::atomic<bool> closeCameFromUser{false};
    /// An error was shown that the program did not handle, since it was last asked.
    std::atomic<bool> unhandledError{false};
    /// The window record that threads without one of their own draw in.
    std::atomic<int> currentWindowRecord{0};
    /// How deeply the actions of button bars run within each other; only the main thread runs them.
    int runningButtonActions = 0;

    /// The layout of the screen, the window records of the desktop and what was last shown of them, the main window.
    host::ProcessPart<ScreenState> screenState;
    host::ProcessPart<WindowRecords> windowRecords;
    host::ProcessPart<MainWindowParts> mainWindow;
    host::ProcessPart<PaletteRegisters> palette;
    host::ProcessPart<FontSlots> fontSlots;
    /// An editor beside the program chooses its window record on a thread of its own, under this lock.
    std::mutex recordChoice;
    /// The window menu, the toolbar's permissions, the button bars and the button under the pointer.
    host::ProcessPart<WindowMenu> windowMenu;
    host::ProcessPart<Permissions> toolbarPermissions;
    host::ProcessPart<ButtonBars> buttonBars;
    host::ProcessPart<ButtonBarHover> buttonBarHover;
    /// How lines and pictures are drawn, and the hints shown over the screen.
    host::ProcessPart<Pen> pen;
    host::ProcessPart<LinePictureDrawer> linePictureDrawer;
    host::ProcessPart<HintSettings> hintSettings;
    /// The output channels, and the copy of the screen's text on standard output, whose last line is ended at exit.
    host::ProcessPart<OutputChannels> outputChannels;
    host::ProcessPart<Transcript> transcript;
    /// The texts that the program translates, under a lock of their own.
    host::ProcessPart<TranslationTable> translations;
    /// Errors are shown through this display until the process ends, whatever reports them at exit.
    host::ProcessPart<ScreenErrorDisplay, host::PartEnd::Never> errorDisplay;
    /// The input: its queue, who reads it, what a higher floor does with it, the files keys come from and go to, the
    /// pointer, the keys that the program reserves or defines, the lines typed before.
    host::ProcessPart<InputQueue> inputQueue;
    host::ProcessPart<InputClaims> inputClaims;
    host::ProcessPart<InputClient> inputClient;
    host::ProcessPart<KeyFiles> keyFiles;
    host::ProcessPart<Pointer> pointer;
    host::ProcessPart<MouseHistory> mouseHistory;
    host::ProcessPart<ProgramKeys> programKeys;
    host::ProcessPart<UserKeys> userKeys;
    host::ProcessPart<InputHistoryLines> inputHistory;
    /// The clock on the screen, and the alarm that raises the attention flag at its next tick or a time limit.
    host::ProcessPart<TimerParts> timers;
};

namespace detail {
inline constinit ScreenProcess screenProcess;
}  // namespace detail

/// The screen floor's state of the process.
inline ScreenProcess& screenProcess() { return detail::screenProcess; }

}  // namespace tuvak::inline screen
