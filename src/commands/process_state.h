#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "host/process_part.h"

// What the statements keep once for the whole process, shared by all threads, in one struct. Each module's part is a
// type of its own, known to that module alone; the rest of the floor's state belongs to a thread (`commandsThread()`)
// or is constant.

namespace tuvak::inline commands {

class Debugger;
class CachedFileList;
struct DdeNames;
struct FileSlots;
struct OptionState;
struct KeptZoom;

struct CommandsProcess {
    /// The debugger's window and what it watches; one for the process.
    host::ProcessPart<Debugger> debugger;
    /// The tables named by .cache, in the order named.
    host::ProcessPart<CachedFileList> cachedFiles;
    /// What a conversation with another program would be started with, under a lock of its own.
    host::ProcessPart<DdeNames> ddeNames;
    /// The numbered files of the programs.
    host::ProcessPart<FileSlots> fileSlots;
    /// The saved settings and the substitutions of names, until the program ends.
    host::ProcessPart<OptionState> options;
    /// The print zoom kept aside by .zoom -1, which any thread may take back.
    host::ProcessPart<KeptZoom> keptZoom;
    /// The form in which "where" and "search" list, which the one-word find words take over; the statements leave it
    /// for each other across threads.
    std::atomic<int> searchMode{0};
    /// The title that the window had before a program gave it one.
    std::optional<std::string> keptTitle;
};

namespace detail {
inline constinit CommandsProcess commandsProcess;
}  // namespace detail

/// The statements' state of the process.
inline CommandsProcess& commandsProcess() { return detail::commandsProcess; }

}  // namespace tuvak::inline commands
