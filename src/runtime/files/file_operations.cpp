/*
 * Carries out deletions, renames, copies and whole-file reads and writes, sending memory files to
 * the virtual file table and the others to the host. Deletions and renames on disk go through
 * `changeOnDisk`, which notes only the final status after any retries. New content goes through
 * `WorkFile`: `open` creates a file under a work name, the caller fills it, and `commit` closes it
 * and moves it over the target with `replaceFile`. The destructor discards whatever was not
 * committed, so an early return after a failure needs no cleanup of its own.
 */
#include "runtime/files/file_operations.h"

#include <fmt/core.h>

#include <algorithm>
#include <random>

#include "host/file_system.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block_internals.h"
#include "runtime/files/file_ranges.h"
#include "runtime/files/open_files.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

/// Whether the settings let a change wait for a file that somebody else holds.
[[nodiscard]] bool retriesAllowed() {
    // Either setting is enough, whether the change is a deletion or a rename.
    const FileSettings& files = settings().files;
    return files.openRetries || files.deleteRetries;
}

/// Repeats a change of disk files while somebody else holds them, as far as the settings allow.
template <class Change>
[[nodiscard]] bool changeOnDisk(const std::string& source, const std::string& target, Change change) {
    FileStatus status = change();
    const bool retries = retriesAllowed();
    // Waiting for a file that the caller itself holds would be pointless, since the caller cannot
    // let go of it while it waits here. Such a change keeps the status of its first attempt.
    if (isLockedStatus(status) && retries && !isHeldByCaller(source) && !isHeldByCaller(target)) {
        status = retryWhileLocked(change);
    }
    return noteFileStatus(status);
}

// `remove` is the host call that does the work. Memory files bypass it and are erased for good,
// even when the caller asked for the trash.
[[nodiscard]] bool removeWith(FileStatus (&remove)(std::string_view), std::string_view name) {
    const std::string full = resolveFilePath(name);
    if (isVirtualFileName(full)) return noteFileStatus(virtualFileDelete(full));
    return changeOnDisk(full, full, [&] { return remove(toUtf8(full)); });
}

[[nodiscard]] bool moveFile(std::string_view oldName, std::string_view newName, Existing existing) {
    const std::string from = resolveFilePath(oldName);
    const std::string to = resolveFilePath(newName);
    // Neither rename call can carry content between memory and disk, so a mixed pair is refused
    // just like a name that does not resolve.
    if (from.empty() || to.empty() || isVirtualFileName(from) != isVirtualFileName(to)) {
        return noteFileStatus(FileStatus::BadName);
    }
    if (isVirtualFileName(from)) return noteFileStatus(virtualFileRename(from, to, existing));
    const auto move = existing == Existing::Keep ? host::renameFile : host::replaceFile;
    return changeOnDisk(from, to, [&] { return move(toUtf8(from), toUtf8(to)); });
}

// To be called straight after a failed `WorkFile::open`, while the last file name is still the
// target.
[[nodiscard]] bool reportUncreated() {
    reportCurrentFileError(Error::CannotOpenForWriting);
    return false;
}

}  // namespace

bool fileExists(std::string_view name) {
    const auto attributes = fileAttributes(name);
    return attributes && (*attributes & kAttributeDirectory) == 0;
}

bool deleteWithRetry(std::string_view name) {
    return removeWith(settings().files.directDelete ? host::removeFile : host::moveToTrash, name);
}

bool deleteToRecycleBin(std::string_view name) { return removeWith(host::moveToTrash, name); }

void discardWorkFile(std::string_view name) {
    const std::string full = resolveFilePath(name);
    if (isVirtualFileName(full)) {
        virtualFileDelete(full);
    } else {
        host::removeFile(toUtf8(full));
    }
}

bool renameFile(std::string_view oldName, std::string_view newName) {
    return moveFile(oldName, newName, Existing::Keep);
}

bool replaceFile(std::string_view source, std::string_view target) {
    return moveFile(source, target, Existing::Replace);
}

bool replaceOpenFile(std::string_view source, FileBlock& held) {
    // This is null when `held` has no file open, and the call then ends as BadName.
    SharedFile* file = FileBlockInternals::file(held);
    const std::string from = resolveFilePath(source);
    const std::string to = resolveFilePath(held.name());
    if (!file || from.empty() || to.empty() || isVirtualFileName(from) || isVirtualFileName(to))
        return noteFileStatus(FileStatus::BadName);
    // The caller holds the target, so unlike `changeOnDisk` this waits for the others in any case the settings allow.
    const auto replace = [&] { return file->replaceWhileOpen(toUtf8(from), toUtf8(to)); };
    FileStatus status = replace();
    if (isLockedStatus(status) && retriesAllowed()) status = retryWhileLocked(replace);
    return noteFileStatus(status);
}

std::optional<std::string> readWholeFile(std::string_view name) {
    FileBlock file;
    if (!files::openForReading(file, name)) return std::nullopt;
    return files::readBytes(file, 0, file.end());
}

bool writeWholeFile(std::string_view name, std::string_view bytes) {
    WorkFile work;
    if (!work.open(name)) return reportUncreated();
    // If the write fails, `commit` is skipped and the destructor of `work` removes the partial
    // file.
    return files::write(work.file(), bytes) && work.commit();
}

bool copyFile(std::string_view source, std::string_view target) {
    FileBlock from;
    if (!files::openForReading(from, source)) {
        reportCurrentFileError(Error::FileNotFound);
        return false;
    }
    WorkFile work;
    if (!work.open(target)) return reportUncreated();
    // The source is closed before `commit` because an open file cannot be replaced, which matters
    // when source and target are the same file.
    return files::copyRange(from, work.file(), 0, 0, from.end()) && closeDataFile(from) && work.commit();
}

WorkFile::WorkFile(WorkFile&& other) noexcept { *this = std::move(other); }

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
    if (this == &other) return *this;
    // Whatever this object still had uncommitted is removed before it takes over the other's file.
    discard();
    file_ = std::move(other.file_);
    // The other object must end up with an empty work name, or its destructor would delete the
    // file that now belongs here. A plain move does not promise an empty string.
    workName_ = std::exchange(other.workName_, {});
    target_ = std::move(other.target_);
    return *this;
}

WorkFile::~WorkFile() { discard(); }

bool WorkFile::open(std::string_view target, std::string_view workName) {
    discard();
    target_ = resolveFilePath(target);
    if (target_.empty()) {
        noteFileStatus(FileStatus::BadName);
    } else if (!workName.empty()) {
        leaveToRunState(openFileRetry(file_, workName));
    } else {
        std::random_device random;
        // Tries names such as `<target>.001f$` until one is free. `CreateNew` makes the test and
        // the creation a single step, so two writers cannot get the same work file. Any failure
        // other than Exists ends the loop.
        while (!FileBlockInternals::open(file_, fmt::format("{}.{:04x}$", target_, random() & 0xFFFF),
                                         Access::ReadWrite, Share::None, host::Creation::CreateNew, Retry::No) &&
               lastFileStatus() == FileStatus::Exists) {
        }
    }
    setLastFileName(target_);
    workName_ = file_.name();
    file_.setWriteBuffer(kDefaultWriteBuffer);
    return file_.isOpen();
}

bool WorkFile::openText(std::string_view target) {
    if (!open(target)) return reportUncreated();
    prepareTextOutput(file_);
    return true;
}

bool WorkFile::commit() {
    // An empty work name means that there is nothing to place: never opened, already committed,
    // discarded or released.
    if (workName_.empty()) return false;
    const bool written = closeDataFile(file_);
    const bool placed = written && replaceFile(workName_, target_);
    // After the rename nothing is left under the work name, so `discard` must not try to delete
    // it.
    if (placed) workName_.clear();
    discard();
    // `discard` has left `lastFileStatus()` alone, so it still tells why the replacement failed.
    if (written && !placed) reportFileErrorByName(target_, Error::CannotOpenForWriting);
    return placed;
}

void WorkFile::discard() {
    // The file is closed first, since an open one cannot be deleted. Emptying the name below makes
    // a second call harmless.
    file_ = {};
    if (!workName_.empty()) discardWorkFile(std::exchange(workName_, {}));
}

}  // namespace tuvak::inline runtime
