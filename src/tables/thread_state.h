#pragma once

#include "runtime/thread_part.h"

// What the tables floor keeps for each thread, in one struct. Modules whose state is their own hold it as a part.

namespace tuvak::inline tables {

struct InputErrorHandlers;
struct WorkRegisters;
struct MarkedRecords;

struct TablesThread {
    /// How deep computed items are being evaluated through one another.
    int evaluationDepth = 0;
    /// How deep inline definitions include definition files.
    int definitionDepth = 0;
    ThreadPart<InputErrorHandlers> inputErrors;
    ThreadPart<WorkRegisters> registers;
    ThreadPart<MarkedRecords> markedRecords;
};

namespace detail {
inline constinit thread_local TablesThread tablesThread;
}  // namespace detail

/// The tables floor's state of the calling thread.
inline TablesThread& tablesThread() { return detail::tablesThread; }

}  // namespace tuvak::inline tables
