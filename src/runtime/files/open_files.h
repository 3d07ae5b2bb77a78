#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/directory.h"
#include "runtime/files/file_block.h"
#include "runtime/files/shared_file.h"

// The inside of the file layer: the table of open files and the in-memory files. Names are those that
// `resolveFilePath` gives. Any thread may call.

namespace tuvak::inline runtime {

/// Begins a use of a file. `Creation` is `OpenExisting` or, with `Share::None`, any other. With `Retry::WhileLocked` a
/// disk file that somebody else holds is tried again for a while.
host::Result<std::shared_ptr<SharedFile>> acquireFile(const std::string& name, Access access, Share share,
                                                      host::Creation creation, Retry retry);

struct FileRelease {
    host::Status status = host::Status::Ok;
    bool locksWereLeft = false;
};

/// Ends a use; the last one closes the file.
FileRelease releaseFile(std::shared_ptr<SharedFile> file);

/// Whether the main thread asks and holds the disk file open itself, so that waiting for it is of no use.
[[nodiscard]] bool isHeldByCaller(const std::string& name);

enum class Existing { Keep, Replace };

host::Status virtualFileDelete(const std::string& name);
host::Status virtualFileRename(const std::string& oldName, const std::string& newName, Existing existing);
std::vector<DirEntry> virtualFileFind(const std::string& pattern);

/// Waits between two tries on a locked file.
void pauseBeforeRetry();

inline constexpr int kLockRetries = 20;

[[nodiscard]] constexpr bool isLockedStatus(host::Status status) {
    return status == host::Status::Sharing || status == host::Status::Lock;
}

/// Repeats an attempt, which gives a `Status`, while it finds the file locked.
template <class Attempt>
host::Status retryWhileLocked(Attempt attempt, Retry retry = Retry::WhileLocked) {
    host::Status status = attempt();
    for (int tries = 0; isLockedStatus(status) && retry == Retry::WhileLocked && tries < kLockRetries; ++tries) {
        pauseBeforeRetry();
        status = attempt();
    }
    return status;
}

}  // namespace tuvak::inline runtime
