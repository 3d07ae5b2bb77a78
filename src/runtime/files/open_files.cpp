/*
 * Keeps the process-wide table of files in use and hands out shared files for names on disk or in
 * memory. `acquireFile` finds or opens a file and `beginUse` counts the use; `releaseFile` must be
 * called once for each success and closes the file with its last use. The main thread gets its
 * existing open of a disk file again, while other threads open their own. Memory files stay in the
 * table without users until they are deleted, replaced or cleared. The table mutex is taken before
 * the mutex of a memory file, never the other way round.
 */
#include "runtime/files/open_files.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>

#include "host/file_system.h"
#include "host/paths.h"
#include "host/testing.h"
#include "runtime/code_page.h"
#include "runtime/files/disk_file.h"
#include "runtime/process_state.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

using host::Creation;
using host::Result;
using host::Status;
using FilePointer = std::shared_ptr<SharedFile>;

// Counts uses and not files, so a file that is acquired twice takes two.
constexpr int kMaxUses = 253;
constexpr std::size_t kMaxVirtualFiles = 200;
constexpr std::uint64_t kMaxVirtualFileSize = std::numeric_limits<std::int32_t>::max();

class VirtualFile final : public SharedFile {
public:
    Result<std::size_t> read(std::span<char> buffer, std::uint64_t offset, Reading /*reading*/) override {
        const std::lock_guard lock(mutex_);
        // `copy` throws when the offset lies behind the end, hence the test. A read across the end
        // is short: 5 bytes wanted at offset 8 of 10 give 2.
        return offset < content_.size() ? content_.copy(buffer.data(), buffer.size(), offset) : 0;
    }

    Status write(std::string_view bytes, std::uint64_t offset, LockCheck /*check*/) override {
        const std::lock_guard lock(mutex_);
        // Checked before the addition below, which therefore starts from a small number.
        if (offset > kMaxVirtualFileSize) return Status::DiskFull;
        // The larger of the two sizes keeps a write in the middle from cutting off the rest.
        // Writing 4 bytes at offset 12 of a 10-byte file makes it 16 bytes long, with zeros at 10
        // and 11.
        const Status status = resize(std::max<std::uint64_t>(content_.size(), offset + bytes.size()));
        if (status == Status::Ok) bytes.copy(content_.data() + offset, bytes.size());
        return status;
    }

    Result<std::uint64_t> size() override {
        const std::lock_guard lock(mutex_);
        return content_.size();
    }

    Status truncate(std::uint64_t size) override {
        const std::lock_guard lock(mutex_);
        return resize(size);
    }

    Status close() override {
        // Only the mark is cleared. The content stays, as the table still owns the file.
        writing = false;
        return Status::Ok;
    }

    // Guarded by the mutex of the table.
    std::string name;
    std::int64_t created = host::nowSeconds();
    bool writing = false;

private:
    // The caller holds `mutex_`, which is not recursive and must not be locked again here. When
    // memory runs out, the old content is unchanged.
    Status resize(std::uint64_t size) {
        if (size > kMaxVirtualFileSize) return Status::DiskFull;
        try {
            content_.resize(size);
        } catch (const std::bad_alloc&) {
            return Status::DiskFull;
        }
        return Status::Ok;
    }

    std::mutex mutex_;
    std::string content_;
};

}  // namespace

struct OpenFiles {
    std::mutex mutex;
    int uses = 0;
    /// Only the main thread shares its opens. The other threads stand to it, and to each other, as stations do.
    std::map<host::FileId, std::shared_ptr<DiskFile>> ofMainThread;
    std::map<std::string, std::shared_ptr<VirtualFile>> virtualFiles;
    // The plain pointers own nothing. They stay valid because `releaseFile` removes an entry
    // together with the last use of its file.
    std::vector<std::pair<const SharedFile*, OpenFileEntry>> inUse;
};

namespace {

OpenFiles& table() { return runtimeProcess().openFiles.get(); }

[[nodiscard]] bool inMainThread() { return runState().threadNumber == kMainThreadNumber; }

// Names that differ only in case share a key. The name must carry the virtual prefix, since
// `substr` throws on anything shorter.
std::string virtualKey(std::string_view name) { return host::foldCase(toUtf8(name.substr(kVirtualPrefix.size()))); }

/// The table is locked.
Result<FilePointer> beginUse(FilePointer file, const std::string& name, Access access) {
    auto& inUse = table().inUse;
    // Further uses of a file join its first entry, which keeps the name of the first open.
    // `writable` stays set once any use could write.
    auto listed = std::ranges::find(inUse, file.get(), [](const auto& entry) { return entry.first; });
    if (listed == inUse.end()) listed = inUse.emplace(listed, file.get(), OpenFileEntry{name});
    listed->second.writable |= access == Access::ReadWrite;
    ++file->uses;
    ++table().uses;
    return file;
}

Result<FilePointer> acquireVirtualFile(const std::string& name, Access access, Share share, Creation creation) {
    const std::lock_guard lock(table().mutex);
    if (table().uses >= kMaxUses) return Status::TooManyFiles;
    auto& files = table().virtualFiles;
    const std::string key = virtualKey(name);
    auto found = files.find(key);
    if (found == files.end()) {
        if (creation == Creation::OpenExisting) return Status::NoFile;
        // Wildcards are kept out of new names because `virtualFileFind` gives them a meaning in
        // patterns. All refusals come before `emplace`, so a failed creation leaves no entry
        // behind.
        if (key.empty() || key.find_first_of("*?") != std::string::npos) return Status::BadName;
        if (files.size() >= kMaxVirtualFiles) return Status::TooManyFiles;
        found = files.emplace(key, std::make_shared<VirtualFile>()).first;
        found->second->name = name;
    } else if (creation == Creation::CreateNew) {
        return Status::Exists;
    }
    VirtualFile& file = *found->second;
    // A file in use refuses a newcomer that wants it alone, and one that shares only reading while
    // the file is marked as being written. A file just created has no uses and passes.
    if (file.uses > 0 && (share == Share::None || (share == Share::Read && file.writing))) return Status::Sharing;
    // Emptying has to wait until sharing is granted, or a refused open would destroy the content.
    if (creation == Creation::CreateOrEmpty) file.truncate(0);
    file.writing |= access == Access::ReadWrite;
    return beginUse(found->second, name, access);
}

/// The main thread's open of the file, if the main thread asks. The table is locked.
std::shared_ptr<DiskFile> findOwnOpen(const std::string& hostName) {
    if (!inMainThread() || table().ofMainThread.empty()) return nullptr;
    // The lookup goes by the host's file id, so another spelling of the path still leads to the
    // same open.
    const auto info = host::fileInfo(hostName);
    const auto found = info ? table().ofMainThread.find(info->id) : table().ofMainThread.end();
    return found == table().ofMainThread.end() ? nullptr : found->second;
}

Result<FilePointer> acquireDiskFile(const std::string& hostName, Access access, Share share, Creation creation) {
    const std::lock_guard lock(table().mutex);
    if (table().uses >= kMaxUses) return Status::TooManyFiles;
    if (const auto own = findOwnOpen(hostName)) {
        if (creation == Creation::CreateNew) return Status::Exists;
        // The main thread already has the file, so it cannot be given exclusive use of it.
        if (share == Share::None) return Status::Sharing;
        // The existing open may be for reading only, so it has to gain write access before the new
        // use is counted.
        const Status status = access == Access::ReadWrite ? own->gainWriteAccess(hostName, share) : Status::Ok;
        return status == Status::Ok ? beginUse(own, fromUtf8(hostName), access) : status;
    }
    auto opened = host::File::open(hostName, access, share, creation);
    if (!opened) return opened.status();
    const auto file = std::make_shared<DiskFile>(std::move(*opened), access, share);
    // Opens of other threads are not listed here, so `findOwnOpen` never hands them out.
    if (inMainThread()) table().ofMainThread[file->id()] = file;
    return beginUse(file, fromUtf8(hostName), access);
}

}  // namespace

Result<FilePointer> acquireFile(const std::string& name, Access access, Share share, Creation creation, Retry retry) {
    if (name.starts_with(kVirtualPrefix)) return acquireVirtualFile(name, access, share, creation);
    const std::string hostName = toUtf8(name);
    Result<FilePointer> file = acquireDiskFile(hostName, access, share, creation);
    // No retry when the caller wants a file alone that it holds itself: its own use would not end
    // during the wait.
    if (retry == Retry::WhileLocked && isLockedStatus(file.status()) &&
        !(share == Share::None && isHeldByCaller(name))) {
        // Each attempt locks the table anew and overwrites `file`, so other threads can release
        // files between attempts and the last result is the one returned.
        retryWhileLocked([&] { return (file = acquireDiskFile(hostName, access, share, creation)).status(); });
    }
    recheckAllCaches();
    return file;
}

FileRelease releaseFile(FilePointer file) {
    const std::lock_guard lock(table().mutex);
    --table().uses;
    // Earlier releases return the default result; only the last one closes the file.
    if (--file->uses > 0) return {};
    std::erase_if(table().ofMainThread, [&](const auto& entry) { return entry.second == file; });
    std::erase_if(table().inUse, [&](const auto& entry) { return entry.first == file.get(); });
    // Locks are dropped before the close, and the caller learns whether any were left.
    const bool locksWereLeft = file->dropLocks();
    return {file->close(), locksWereLeft};
}

std::vector<OpenFileEntry> openFileList() {
    const std::lock_guard lock(table().mutex);
    std::vector<OpenFileEntry> list;
    for (const auto& [file, entry] : table().inUse) list.push_back({entry.name, entry.writable, file->uses});
    return list;
}

// Answers for disk files of the main thread only; for any other thread it is false, even if that
// thread has the file open. It locks the table, so it must not be called with the table locked.
bool isHeldByCaller(const std::string& name) {
    const std::lock_guard lock(table().mutex);
    return findOwnOpen(toUtf8(name)) != nullptr;
}

Status virtualFileDelete(const std::string& name) {
    const std::lock_guard lock(table().mutex);
    const auto found = table().virtualFiles.find(virtualKey(name));
    if (found == table().virtualFiles.end()) return Status::NoFile;
    // A memory file in use cannot be deleted, as with a file on disk.
    if (found->second->uses > 0) return Status::Sharing;
    table().virtualFiles.erase(found);
    return Status::Ok;
}

Status virtualFileRename(const std::string& oldName, const std::string& newName, Existing existing) {
    const std::lock_guard lock(table().mutex);
    auto& files = table().virtualFiles;
    const auto source = files.find(virtualKey(oldName));
    if (source == files.end()) return Status::NoFile;
    if (source->second->uses > 0) return Status::Sharing;
    // Source and target are the same entry when only the case of the name changes, and that is
    // allowed even with `Existing::Keep`.
    if (const auto target = files.find(virtualKey(newName)); target != files.end() && target != source) {
        if (existing == Existing::Keep) return Status::Exists;
        if (target->second->uses > 0) return Status::Sharing;
    }
    // This copy of the pointer keeps the file alive while it is in neither place of the map.
    const auto file = source->second;
    files.erase(source);
    file->name = newName;
    // A replaced target loses its place in the table here; the checks above made sure that nobody
    // uses it.
    files[virtualKey(newName)] = file;
    return Status::Ok;
}

std::vector<DirEntry> virtualFileFind(const std::string& pattern) {
    // The pattern is folded like the keys, so the search ignores case.
    const std::string wanted = virtualKey(pattern);
    const std::lock_guard lock(table().mutex);
    std::vector<DirEntry> entries;
    for (const auto& [key, file] : table().virtualFiles) {
        if (!host::matchesWildcards(wanted, key)) continue;
        entries.push_back({.name = file->name.substr(kVirtualPrefix.size()),
                           .attributes = kAttributeArchive,
                           .size = *file->size(),
                           .written = file->created});
    }
    return entries;
}

void virtualFilesClear() {
    const std::lock_guard lock(table().mutex);
    // Content that somebody still has a pointer to lives on until that pointer goes, but its name
    // can no longer be found.
    table().virtualFiles.clear();
}

void pauseBeforeRetry() { host::sleepMilliseconds(static_cast<std::uint64_t>(host::retryPauseMilliseconds())); }

}  // namespace tuvak::inline runtime
