#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "host/process_part.h"
#include "runtime/code_page.h"
#include "runtime/files/read_statistics.h"

// What the runtime floor keeps once for the whole process, shared by all its threads, in one struct. The rest of the
// floor's state belongs to a thread (`runtimeThread()`) or is constant.

namespace tuvak::inline runtime {

class ErrorDisplay;
class FileClient;
class RunningProgram;
class StandardErrorDisplay;
class NoProgram;
struct Settings;
struct MemoryHeads;
struct Station;
struct OpenFiles;
struct PageCaches;
struct ShellNames;
struct DirectorySearches;

inline constexpr int kDefaultStation = 126;

struct RuntimeProcess {
    /// The interfaces that the floors above put in (`setErrorDisplay`, `setRunningProgram`, `setFileClient`); while
    /// one is null, the runtime's own stands in for it.
    ErrorDisplay* errorDisplay = nullptr;
    RunningProgram* runningProgram = nullptr;
    FileClient* fileClient = nullptr;
    /// The internal code page of all text, and the national letters that go with it (`selectCodePage`).
    CodePage codePage = CodePage::Koi8Cs;
    NationalMode nationalMode = NationalMode::Czech;
    /// The station as it was set; work files of workers carry a number of their own beside it.
    std::atomic<int> station{kDefaultStation};
    /// How many worker threads run.
    std::atomic<int> workerCount{0};
    /// The seconds by which the program's clock runs ahead of the system's.
    std::atomic<std::int64_t> clockCorrectionSeconds{0};
    /// The pages that all page caches together hold.
    std::atomic<std::size_t> cachedPages{0};
    /// The record locks that all open files together hold.
    std::atomic<int> recordLocks{0};
    /// Moves on whenever a counted switch of any thread changes (`settingsChanges()`).
    std::atomic<std::uint64_t> settingsChanges{0};
    /// What all threads have fetched from disk for the record caches.
    ReadStatistics readStatistics;
    /// Moves whenever every page cache is to look at its file before its next read.
    std::atomic<std::uint64_t> cacheCheckRound{1};
    /// The latest thread that keeps a file alive; an older one sees that it was replaced and ends.
    std::atomic<int> latestKeepAlive{0};
    /// Entries of the error history are written one at a time.
    std::mutex errorHistoryLock;

    /// What stands in for the interfaces from above while none is put in. Errors are still told at exit.
    host::ProcessPart<StandardErrorDisplay, host::PartEnd::Never> standardErrorDisplay;
    host::ProcessPart<NoProgram, host::PartEnd::Never> noProgram;
    host::ProcessPart<FileClient, host::PartEnd::Never> idleFileClient;
    /// The settings as the configuration file gave them, before the program changed any.
    host::ProcessPart<Settings> configuredSettings;
    /// The memory heads, and the station with the start directory. Kept to the end: work files are still removed
    /// and blocks are still freed while statics are destroyed.
    host::ProcessPart<MemoryHeads, host::PartEnd::Never> memoryHeads;
    host::ProcessPart<Station, host::PartEnd::Never> placedStation;
    /// The files open in the process, closed to the very end; the page cache of each file, under a lock.
    host::ProcessPart<OpenFiles, host::PartEnd::Never> openFiles;
    host::ProcessPart<PageCaches> pageCaches;
    /// The names that the shell gives files, and the numbered directory searches that all threads share.
    host::ProcessPart<ShellNames> shellNames;
    host::ProcessPart<DirectorySearches, host::PartEnd::Never> numberedSearches;
};

namespace detail {
inline constinit RuntimeProcess runtimeProcess;
}  // namespace detail

/// The runtime floor's state of the process.
inline RuntimeProcess& runtimeProcess() { return detail::runtimeProcess; }

/// Programs read and clear it with nrd().
inline ReadStatistics& readStatistics() { return runtimeProcess().readStatistics; }

}  // namespace tuvak::inline runtime
