#pragma once

#include <atomic>

// What the screen floor keeps once for the whole process, shared by all its threads, in one struct. The layout of the
// screen is `screenState()`; the rest of the floor's state belongs to a thread (`screenThread()`) or to one module,
// which guards it with a lock of its own.

namespace tuvak::inline screen {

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
};

namespace detail {
inline constinit ScreenProcess screenProcess;
}  // namespace detail

/// The screen floor's state of the process.
inline ScreenProcess& screenProcess() { return detail::screenProcess; }

}  // namespace tuvak::inline screen
