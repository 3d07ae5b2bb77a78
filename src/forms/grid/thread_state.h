#pragma once

#include "interp/thread_state.h"

// What the grid keeps for each thread.

namespace tuvak::inline forms {

struct GridState;

struct GridThread {
    /// The grid whose rows a utility run writes out; none outside such a run.
    const GridState* runningGrid = nullptr;
};

/// The grid's state of the calling thread.
inline GridThread& gridThread() { return upperThreadPart<GridThread>(); }

}  // namespace tuvak::inline forms
