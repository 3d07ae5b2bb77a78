#pragma once

#include "interp/thread_state.h"

// What the forms floor keeps for each thread.

namespace tuvak::inline forms {

struct FormState;
struct GridState;

struct FormsThread {
    /// The form that runs on this thread, null when none does.
    FormState* currentForm = nullptr;
    /// The grid whose rows a utility run writes out; none outside such a run.
    const GridState* runningGrid = nullptr;
};

/// The forms' state of the calling thread.
inline FormsThread& formsThread() { return upperThreadPart<FormsThread>(); }

}  // namespace tuvak::inline forms
