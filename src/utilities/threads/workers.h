#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "interp/variables.h"
#include "runtime/files/file_client.h"

/// The ten numbered slots in which threads run utilities beside the program.
namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

inline constexpr int kWorkerSlotCount = 10;
inline constexpr int kManagerSlot = 1;
inline constexpr int kFirstPoolSlot = 2;

/// Runs `work` on a thread with a context of its own, after waiting for the slot to be free. The thread sees a copy of
/// the variables of `starter` as they are now, without the open tables, and works under a copy of its settings. It has
/// failed if it leaves its run state set. Its error reports name the place of the statement that is running here now.
void startWorker(int slot, const InterpreterContext& starter, std::function<void(InterpreterContext&)> work);

/// The same in the first free slot of the pool, which is the answer.
int startPoolWorker(const InterpreterContext& starter, std::function<void(InterpreterContext&)> work);

/// The waits of the main thread can be broken off like any other: they throw Abort.
void waitForWorker(int slot);

/// Waits until the worker has ended, or has opened a file for itself alone and so has claimed what it works on.
void waitUntilWorkerWrites(int slot);

enum class Waiting { Attentive, Deaf };

/// Waits for all workers, and answers whether any has failed since the last call.
[[nodiscard]] bool waitWorkerSlots(Waiting waiting = Waiting::Attentive);

[[nodiscard]] bool anyWorkerFailed();

/// Makes threads take turns on files. A worker keeps the names that it has opened until it ends; the program, and
/// workers started later, wait for it when either side wants the file for itself alone.
FileClient& threadFileClient();

}  // namespace tuvak::inline utilities
