#pragma once

#include <atomic>

namespace tuvak::inline screen {

/// Raised whenever a running program has something to attend to: a break, a request to close, a tick of the
/// clock or of a time limit, a command of the menu bar.
inline std::atomic<bool> attentionFlag{false};

/// The one test that the run loop makes at every statement, and a long operation at every record.
[[nodiscard]] inline bool attentionNeeded() { return attentionFlag.load(std::memory_order_relaxed); }

/// Does what the flag was raised for. It takes no key from the queue, except that Ctrl+C runs the break handler
/// while breaking is allowed. Throws `Abort` when the time limit has run out or the system is shutting down.
/// A close request is left for `closeRequested`, and the flag stays raised while one is open.
void serveAttention();

/// True once the window is gone for good, or input has ended without a display. From then on every poll and
/// every wait throws `Abort`; a recovery point that finds this true closes its files and ends its thread.
[[nodiscard]] bool shutdownRequested();
void requestShutdown();

/// The program is asked to close: by the user, when it wants to be told (`MenuEnabling::CloseByProgram`), or by a
/// soft time limit. Meanwhile `getKey` and `pollOrEscape` give Esc.
[[nodiscard]] bool closeRequested();
void setCloseRequested(bool requested);
/// Whether the latest request came from the window.
[[nodiscard]] bool closeRequestedByUser();

}  // namespace tuvak::inline screen
