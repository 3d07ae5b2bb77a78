#pragma once

#include "host/status.h"
#include "runtime/run_status.h"
#include "runtime/thread_part.h"

// What the runtime floor keeps for each thread, in one struct. Modules whose state is their own hold it as a part.

namespace tuvak::inline runtime {

struct Settings;
struct ErrorReportThread;
struct FileAttempt;
struct DirectorySearches;
struct ClockThread;

namespace detail {
extern Settings liveSettings;
}  // namespace detail

struct RuntimeThread {
    RunState run;
    /// The program's settings, or a worker's own copy while `OwnSettings` lives.
    Settings* settings = &detail::liveSettings;
    /// Kept apart from the file names, because blocks are still closed after the thread's parts are released.
    host::Status lastFileStatus = host::Status::Ok;
    /// The error-text file is being read: a failure to read it must not be reported through it again.
    bool readingErrorTexts = false;
    /// The thread is ending: a part made now is not released again.
    bool partsReleased = false;
    ThreadPart<ErrorReportThread> errorReport;
    ThreadPart<FileAttempt> fileAttempt;
    ThreadPart<DirectorySearches> directorySearches;
    ThreadPart<ClockThread> clock;
};

namespace detail {
inline constinit thread_local RuntimeThread runtimeThread;
}  // namespace detail

/// The runtime floor's state of the calling thread.
inline RuntimeThread& runtimeThread() { return detail::runtimeThread; }

}  // namespace tuvak::inline runtime
