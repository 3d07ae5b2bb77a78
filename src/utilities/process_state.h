#pragma once

#include "host/process_part.h"

// What the utilities keep once for the whole process, shared by all threads, in one struct. Each module's part is a
// type of its own, known to that module alone, and guarded by a lock of its own where threads share it; the rest of the
// floor's state belongs to a thread (`utilitiesThread()`) or is constant.

namespace tuvak::inline utilities {

struct WorkerPool;
struct ThreadScript;
struct EditorThreads;
class ThreadFileClient;

struct UtilitiesProcess {
    /// The slots of the workers and the manager, the names they hold open, and whether one has failed.
    host::ProcessPart<WorkerPool> workers;
    /// The script of jobs being collected for the workers, and the failure not yet told.
    host::ProcessPart<ThreadScript> threadScript;
    /// The text editors that run on threads of their own.
    host::ProcessPart<EditorThreads> editors;
    /// The file client through which workers share the names that they open.
    host::ProcessPart<ThreadFileClient> fileClient;
};

namespace detail {
inline constinit UtilitiesProcess utilitiesProcess;
}  // namespace detail

/// The utilities' state of the process.
inline UtilitiesProcess& utilitiesProcess() { return detail::utilitiesProcess; }

}  // namespace tuvak::inline utilities
