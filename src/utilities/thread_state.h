#pragma once

#include "interp/thread_state.h"

// What the utilities keep for each thread.

namespace tuvak::inline utilities {

struct WorkerSlot;

struct UtilitiesThread {
    /// The worker slot that this thread runs in; none for the program and the threads it did not start as workers.
    WorkerSlot* ownSlot = nullptr;
};

/// The utilities' state of the calling thread.
inline UtilitiesThread& utilitiesThread() { return upperThreadPart<UtilitiesThread>(); }

}  // namespace tuvak::inline utilities
