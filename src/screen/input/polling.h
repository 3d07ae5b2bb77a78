#pragma once

#include <chrono>
#include <optional>

#include "screen/keys.h"

/// What the files of the input code share, and nobody else needs.
namespace tuvak::inline screen {

/// `serveAttention` without the break key.
void serveRequests();

enum class CloseCause { User, TimeLimit };
void requestClose(CloseCause cause);

/// Forgets all requests, and which thread has the input.
void resetAttention();

/// Throws `Abort` once the system is shutting down.
void throwIfShuttingDown();

/// Runs the break handler for Ctrl+C or Ctrl+E.
void runBreakHandler(KeyCode cause);

/// `pollOrEscape`, or the thread's key hook in its place.
KeyCode pollThroughHook();

/// Whether the next poll has something to hand out or to look at.
[[nodiscard]] bool inputIsWaiting();

enum class WaitEnd { Woken, InputEnded };
enum class KeyIntake { LetKeyIn, LeaveKeys };

/// Shows what is owed to the screen and sleeps until the display reports something, or at most for `limit`.
WaitEnd sleepUntilEvent(std::optional<std::chrono::milliseconds> limit, KeyIntake intake);

/// Waits for the next reading of the mouse, at most for `limit`, and takes it.
void followPointer(std::optional<std::chrono::milliseconds> limit = std::nullopt);

/// Hands out the keys of Ctrl+F10 with the following polls.
void startKeyReplay();

/// Draws the clock when a second has passed, and acts on a time limit that has run out.
void serveTimers();
void stopTimers();

enum class PrintScreen { Text = 1, Graphic = 6, ToFile = -1 };
void printScreen(PrintScreen kind);

}  // namespace tuvak::inline screen
