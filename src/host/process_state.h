#pragma once

#include <semaphore.h>
#include <termios.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/display.h"
#include "host/process_part.h"

// What the host keeps once for the whole process, in one struct. What signal handlers reach is plain data, there from
// the start and never freed; the rest is guarded by a lock of its own, or is a module's part, known to that module
// alone.

namespace tuvak::host {

inline constexpr std::size_t kEndingSignalCount = 3;

/// What a handler of the signals that end the process notes, and what it hands the signal on to.
struct EndingSignalState {
    std::atomic<int> noted{0};
    void (*continuation)(int) = nullptr;
    std::array<struct sigaction, kEndingSignalCount> previous{};
};

/// What puts the terminal back, reachable from signal handlers: only plain data, written before they are installed.
struct TerminalRestoration {
    termios saved{};
    std::array<char, 512> leave{};
    std::size_t leaveSize = 0;
    std::atomic<bool> pending{false};
};

/// What the terminal's signal handlers tell its event loop, through a pipe that wakes it.
struct TerminalSignals {
    TerminalRestoration restoration;
    int wakeReader = -1;
    int wakeWriter = -1;
    std::atomic<int> endingSignal{0};
    std::atomic<bool> resized{false};
    std::atomic<bool> continued{false};
    /// The actions that the fatal signals had before ours, to which they are given back.
    std::array<struct sigaction, NSIG> formerActions{};
};

/// What the display without a window wakes its loop with when a signal comes.
struct ConsoleSignals {
    sem_t loopWakeUp{};
    std::atomic<int> caughtSignal{0};
};

struct ChildProcesses;
struct Drives;
struct TestSwitches;
struct HotKeyGrab;
struct X11ErrorHandling;

struct HostProcess {
    EndingSignalState endingSignals;
    TerminalSignals terminal;
    ConsoleSignals console;
    /// The milliseconds by which the clock is moved (`shiftClock`).
    std::atomic<std::int64_t> clockShiftMilliseconds{0};
    /// Standard output and error are written a whole text at a time; after the reader of the output has gone, it is
    /// no longer written.
    std::mutex outputLock;
    bool outputClosed = false;
    /// The font files found, and the font library, each under a lock of its own.
    std::mutex fontFileLock;
    std::mutex fontLibraryLock;
    /// The children that nobody waits for, collected as they end.
    ProcessPart<ChildProcesses> abandonedChildren;
    /// The display that the screen installed, if any; it is put back before the process ends.
    std::unique_ptr<Display> installedDisplay;
    /// The directories of the drives, and the switches of the tests: kept to the very end, because files are still
    /// closed and removed while statics are destroyed.
    ProcessPart<Drives, PartEnd::Never> drives;
    ProcessPart<TestSwitches, PartEnd::Never> testSwitches;
    /// The system key taken on the X11 connection, and the error handler that was set before ours there.
    ProcessPart<HotKeyGrab> hotKey;
    ProcessPart<X11ErrorHandling> x11Errors;
};

namespace detail {
inline constinit HostProcess hostProcess;
}  // namespace detail

/// The host's state of the process.
inline HostProcess& hostProcess() { return detail::hostProcess; }

}  // namespace tuvak::host
