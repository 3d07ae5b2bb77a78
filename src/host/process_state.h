#pragma once

#include <semaphore.h>
#include <termios.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "host/process_part.h"

// What the host keeps once for the whole process, in one struct. What signal handlers reach is plain data, there from
// the start and never freed; the rest is guarded by a lock of its own, or is a module's part, known to that module
// alone. Left with their modules: the display in use; the drive map and the switches of the tests, never freed because
// files are still closed while statics are destroyed; the grabbed system key and the error handler of the X11
// connection, whose types are that library's.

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
};

namespace detail {
inline constinit HostProcess hostProcess;
}  // namespace detail

/// The host's state of the process.
inline HostProcess& hostProcess() { return detail::hostProcess; }

}  // namespace tuvak::host
