#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/code_page.h"

// What the runtime floor keeps once for the whole process, shared by all its threads, in one struct. The rest of the
// floor's state belongs to a thread (`runtimeThread()`) or is constant.

namespace tuvak::inline runtime {

class ErrorDisplay;
class FileClient;
class RunningProgram;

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
};

namespace detail {
inline constinit RuntimeProcess runtimeProcess;
}  // namespace detail

/// The runtime floor's state of the process.
inline RuntimeProcess& runtimeProcess() { return detail::runtimeProcess; }

}  // namespace tuvak::inline runtime
