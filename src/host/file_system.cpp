/*
 * Describes, lists, moves, removes and marks files and directories, and describes the volumes they
 * lie on. Names are first turned into native paths, and failures come back as a `Status`.
 * Removing, renaming, replacing and making directories start at `pathForCall`; where a file could
 * be in use, its holders are asked about next, and only then does the system call run. The moves
 * share two helpers, one that replaces the target and one that refuses to, and both fall back to
 * copying when source and target lie on different file systems.
 */
#include "host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <linux/magic.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "host/clock.h"
#include "host/paths.h"
#include "host/posix.h"
#include "host/system.h"
#include "host/testing.h"

namespace tuvak::host {
namespace {

// A file counts as read-only when none of these bits is set: 0444 does, 0464 does not.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// The system takes the umask off this: with 022 a new directory gets 0755.
constexpr mode_t kNewDirectoryMode = 0777;

Result<FileInfo> infoOfPath(const std::string& path) {
    struct stat facts;
    if (::lstat(path.c_str(), &facts) != 0) return statusOfErrno();
    const bool link = S_ISLNK(facts.st_mode);
    // A link is described by what it leads to. If that cannot be reached, the second `lstat` fills
    // `facts` again, so a dangling link still yields an entry, with its own size and time.
    if (link && ::stat(path.c_str(), &facts) != 0 && ::lstat(path.c_str(), &facts) != 0) return statusOfErrno();
    const bool directory = S_ISDIR(facts.st_mode);
    return FileInfo{.name = std::string(lastComponent(path)),
                    .id = idOf(facts),
                    .size = directory ? 0 : static_cast<std::uint64_t>(facts.st_size),
                    .written = facts.st_mtim.tv_sec,
                    .directory = directory,
                    .readOnly = (facts.st_mode & kWriteBits) == 0,
                    .link = link};
}

/// The path of something that is about to be changed by a call of the given kind.
Result<std::string> pathForCall(FileCall call, std::string_view name) {
    if (const Status fault = faultFor(call); fault != Status::Ok) return fault;
    // A changing call acts on one name, so a pattern is refused here and not taken literally.
    if (name.find_first_of("*?") != std::string_view::npos) return Status::BadName;
    return nativePath(name);
}

/// Whether the file at this path, if there is one, may be removed or replaced.
Status checkDisposable(const std::string& path) {
    const auto info = infoOfPath(path);
    // A path without readable facts passes, and the system call that follows reports what is
    // wrong. A link passes too, because unlinking it leaves its target alone.
    if (!info || info->link) return Status::Ok;
    // To remove a name the system asks for write permission on the directory, not on the file, so
    // the read-only attribute has to be enforced here.
    if (info->readOnly && !info->directory) return Status::Denied;
    return isHeldOpen(path) ? Status::Sharing : Status::Ok;
}

/// Between file systems a file is copied beside its destination, renamed there and only then removed here.
Status moveAcrossDevices(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(from, error)) return Status::Denied;
    // Being in the destination's directory, the work file can be renamed over `to` in one step,
    // and nobody sees a half-copied file under that name. For `/b/x` and process 42 it is
    // `/b/x.42~`.
    const std::string work = fmt::format("{}.{}~", to, ::getpid());
    if (fs::copy_file(from, work, fs::copy_options::overwrite_existing, error)) {
        const auto written = fs::last_write_time(from, error);
        // The copy starts with a new time of writing, so the old one is carried over. A failure to
        // do so does not stop the move: the rename below sets `error` anew.
        if (!error) fs::last_write_time(work, written, error);
        fs::rename(work, to, error);
    }
    if (!error) return statusOfCall(::unlink(from.c_str()));
    ::unlink(work.c_str());
    // The cause is taken from `error`, because the `unlink` just above may have changed `errno`.
    return statusOfErrno(error.value());
}

Status moveReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return Status::Ok;
    return errno == EXDEV ? moveAcrossDevices(from, to) : statusOfErrno();
}

Status moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status::Ok;
    // EXDEV means two file systems; EINVAL and ENOSYS mean that the file system or the kernel does
    // not know the flag. In these cases a look at the target takes its place, and as that look
    // starts with `lstat`, a dangling link also counts as existing.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return statusOfErrno();
    return infoOfPath(to) ? Status::Exists : moveReplacing(from, to);
}

std::string percentEncoded(std::string_view path) {
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are encoded one by one, without asking `isalnum`, whose answer for
        // them depends on the locale. A space becomes `%20`, and a UTF-8 `ä` becomes `%C3%A4`.
        const bool plain =
            byte < 0x80 && (std::isalnum(byte) || std::string_view("/-_.~").find(c) != std::string::npos);
        encoded += plain ? std::string(1, c) : fmt::format("%{:02X}", byte);
    }
    return encoded;
}

Result<std::string> trashDirectory() {
    // An unset variable and an empty one are treated alike: with a HOME of `/home/u` the result is
    // then `/home/u/.local/share/Trash`.
    const std::string dataHome = environmentVariable("XDG_DATA_HOME").value_or("");
    const std::string trash =
        (dataHome.empty() ? environmentVariable("HOME").value_or("") + "/.local/share" : dataHome) + "/Trash";
    // This has to come before the loop, so that a confined process creates no directories.
    if (isConfined()) return Status::Denied;
    std::error_code error;
    for (const char* part : {"/files", "/info"}) {
        std::filesystem::create_directories(trash + part, error);
        if (error) return statusOfErrno(error.value());
    }
    return trash;
}

/// Type of the mount that lies deepest on the way to the path.
std::string fileSystemName(const std::string& path) {
    FILE* mounts = ::setmntent("/proc/self/mounts", "re");
    if (!mounts) return {};
    std::string name;
    std::size_t deepest = 0;
    mntent entry;
    char texts[4096];
    while (::getmntent_r(mounts, &entry, texts, sizeof texts)) {
        const std::string_view directory = entry.mnt_dir;
        // A mount point of equal length still wins, so of two mounts on the same directory the
        // later one counts, which covers the earlier. For `/home/u/x`, `/home` (5) beats `/` (1)
        // in whatever order they are listed.
        if (directory.size() < deepest || !isBelow(path, directory)) continue;
        deepest = directory.size();
        name = entry.mnt_type;
    }
    ::endmntent(mounts);
    return name;
}

std::string volumeLabel(const std::string& path) {
    struct stat volume;
    if (::stat(path.c_str(), &volume) != 0) return {};
    std::error_code error;
    // The entries are links named after the labels and lead to device nodes. `stat` follows them,
    // so the node's `st_rdev` can be compared with the `st_dev` of the path. Without this
    // directory, or without a match, the label is empty.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-label", error)) {
        struct stat device;
        if (::stat(entry.path().c_str(), &device) == 0 && device.st_rdev == volume.st_dev)
            return entry.path().filename();
    }
    return {};
}

}  // namespace

Result<FileInfo> fileInfo(std::string_view name) {
    const auto path = nativePathFor(name, Purpose::Read);
    return path ? infoOfPath(*path) : path.status();
}

Result<std::vector<FileInfo>> listDirectory(std::string_view pattern) {
    if (const Status fault = faultFor(FileCall::List); fault != Status::Ok) return fault;
    if (pattern.empty() || pattern.ends_with('\\') || pattern.ends_with('/')) return Status::NoFile;
    const std::string full = fullName(pattern);
    // In `C:\dir\*.txt` the last backslash is at 6, so the name starts at 7 and `wanted` is
    // `*.txt`. Without a backslash, `npos + 1` wraps to 0 and the whole text is the name.
    const std::size_t nameStart = full.rfind('\\') + 1;
    const std::string_view wanted = std::string_view(full).substr(nameStart);
    std::vector<FileInfo> entries;
    if (wanted.find_first_of("*?") == std::string_view::npos) {
        auto info = fileInfo(full);
        // A plain name that does not exist gives an empty list, just as a pattern without matches
        // does; other failures are reported.
        if (!info && info.status() != Status::NoFile) return info.status();
        if (info && !wanted.empty()) entries.push_back(std::move(*info));
        return entries;
    }

    const auto directory = nativePath(full.substr(0, nameStart));
    if (!directory) return directory.status();
    DIR* listing = ::opendir(directory->c_str());
    // What is missing here is the directory itself, hence `NoPath` and not `NoFile`.
    if (!listing) return errno == ENOENT ? Status::NoPath : statusOfErrno();
    std::vector<std::pair<std::string, std::string>> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // A backslash in a name would lead whoever joins it to its directory somewhere else.
        if (name == "." || name == ".." || name.find('\\') != std::string_view::npos) continue;
        if (matchesWildcards(wanted, name)) names.emplace_back(foldCase(name), name);
    }
    ::closedir(listing);
    // The system lists names in no useful order. The pairs compare by folded name and then by the
    // real one, so `A` and `a` stand together, in a fixed order, before `b`.
    std::ranges::sort(names);
    for (const auto& [folded, name] : names) {
        // A file that vanished after the directory was read is left out and does not fail the
        // whole list.
        if (auto info = infoOfPath(*directory + '/' + name)) entries.push_back(std::move(*info));
    }
    return entries;
}

Status removeFile(std::string_view name) {
    const auto path = pathForCall(FileCall::Remove, name);
    if (!path) return path.status();
    const Status status = checkDisposable(*path);
    return status == Status::Ok ? statusOfCall(::unlink(path->c_str())) : status;
}

Status moveToTrash(std::string_view name) {
    const auto path = pathForCall(FileCall::Remove, name);
    if (!path) return path.status();
    // `checkDisposable` lets a missing file pass, so its absence must be noticed here, before a
    // note is written for it.
    if (const auto info = infoOfPath(*path); !info) return info.status();
    if (const Status status = checkDisposable(*path); status != Status::Ok) return status;
    const auto trash = trashDirectory();
    if (!trash) return trash.status();

    const LocalTime now = localNow();
    const std::string note =
        fmt::format("[Trash Info]\nPath={}\nDeletionDate={:04}-{:02}-{:02}T{:02}:{:02}:{:02}\n", percentEncoded(*path),
                    now.year, now.month, now.day, now.hour, now.minute, now.second);
    // The note is created first and exclusively ("x"), which claims the name against other
    // processes using the same trash. If the note for `a.txt` exists, `a.txt.2` is tried next,
    // then `a.txt.3`.
    for (int copy = 1;; ++copy) {
        const std::string trashName = std::string(lastComponent(*path)) + (copy > 1 ? fmt::format(".{}", copy) : "");
        const std::string notePath = *trash + "/info/" + trashName + ".trashinfo";
        FILE* file = std::fopen(notePath.c_str(), "wxe");
        if (!file && errno == EEXIST) continue;
        if (!file) return statusOfErrno();
        std::fputs(note.c_str(), file);
        // Closing writes out the buffered note, so a full disk can show itself here, while the
        // file is still in its old place.
        Status status = statusOfCall(std::fclose(file));
        if (status == Status::Ok) status = moveWithoutReplacing(*path, *trash + "/files/" + trashName);
        // A note must not stay behind without its file. `Exists` means that `files` holds this
        // name without a note, and the loop goes on to the next number.
        if (status != Status::Ok) ::unlink(notePath.c_str());
        if (status != Status::Exists) return status;
    }
}

Status renameFile(std::string_view from, std::string_view to) {
    const auto source = pathForCall(FileCall::Rename, from);
    if (!source) return source.status();
    if (to.find_first_of("*?") != std::string_view::npos) return Status::BadName;
    auto target = nativePath(to);
    if (!target) return target.status();
    if (isHeldOpen(*source)) return Status::Sharing;
    if (*target == *source) {  // only the case of the name changes
        // `target` equals the existing spelling at this point, so the new one is taken from `to`:
        // `/d/readme` renamed to a name ending in `\README` becomes `/d/README`.
        const std::string full = fullName(to);
        *target = parentPath(*source) + '/' + full.substr(full.rfind('\\') + 1);
        // If even the case is the same, renaming a file to itself succeeds without effect, whereas
        // the form that does not replace would report `Exists`.
        return moveReplacing(*source, *target);
    }
    return moveWithoutReplacing(*source, *target);
}

namespace {

/// `held`, when given, has the target open itself and does not count as somebody who holds it.
Status replaceWith(std::string_view from, std::string_view to, const File* held) {
    const auto source = pathForCall(FileCall::Rename, from);
    if (!source) return source.status();
    if (to.find_first_of("*?") != std::string_view::npos) return Status::BadName;
    const auto named = nativePath(to);
    if (!named) return named.status();
    // Links are followed, so that the file behind a link is replaced and the link itself stays. If
    // there is no real path, the name is used as it is.
    const std::string linked = realPath(*named);
    const std::string& target = linked.empty() ? *named : linked;
    if (isHeldOpen(*source)) return Status::Sharing;
    if (held) {
        // `isHeldOpen` would look through a new descriptor and take the markers of `held` for
        // somebody else's. Asking through `held` leaves its own out.
        if (held->isOpenElsewhere()) return Status::Sharing;
    } else if (const Status status = checkDisposable(target); status != Status::Ok) {
        return status;
    }
    if (struct stat facts; ::stat(target.c_str(), &facts) == 0) {
        // The rename puts a different file under the target's name, so the old group and
        // permissions are given to the source beforehand. An owner of -1 means unchanged, a group
        // that cannot be set is accepted, and ACCESSPERMS drops the special bits: 04755 is carried
        // over as 0755.
        if (!S_ISREG(facts.st_mode)) return Status::Denied;
        std::ignore = ::chown(source->c_str(), static_cast<uid_t>(-1), facts.st_gid);
        ::chmod(source->c_str(), facts.st_mode & ACCESSPERMS);
    }
    return moveReplacing(*source, target);
}

}  // namespace

Status replaceFile(std::string_view from, std::string_view to) { return replaceWith(from, to, nullptr); }

// `held` must be open on the file that `to` leads to, since it is the one asked about other
// holders.
Status replaceHeldFile(std::string_view from, std::string_view to, const File& held) {
    return replaceWith(from, to, &held);
}

void touchFile(std::string_view name) {
    // Both times become now; a file that is not there is not made.
    if (const auto path = nativePath(name)) std::ignore = ::utimensat(AT_FDCWD, path->c_str(), nullptr, 0);
}

Status makeDirectory(std::string_view name) {
    const auto path = pathForCall(FileCall::MakeDirectory, name);
    return path ? statusOfCall(::mkdir(path->c_str(), kNewDirectoryMode)) : path.status();
}

Status removeDirectory(std::string_view name) {
    const auto path = pathForCall(FileCall::Remove, name);
    if (!path) return path.status();
    // Linux would remove the current directory when given its full path, and relative names would
    // then lead nowhere. Comparing real paths also catches it behind a link or another spelling.
    if (realPath(*path) == realPath(".")) return Status::Denied;
    return statusOfCall(::rmdir(path->c_str()));
}

Status setReadOnly(std::string_view name, bool readOnly) {
    const auto path = nativePath(name);
    if (!path) return path.status();
    struct stat facts;
    if (::stat(path->c_str(), &facts) != 0) return statusOfErrno();
    if (S_ISDIR(facts.st_mode)) return Status::Ok;  // the attribute does not protect a directory
    const mode_t mode = facts.st_mode & ALLPERMS;
    // Setting the attribute clears all three write bits, but lifting it gives back only the
    // owner's: 0664 becomes 0444 and then 0644.
    return statusOfCall(::chmod(path->c_str(), readOnly ? mode & ~kWriteBits : mode | S_IWUSR));
}

Status setWriteTime(std::string_view name, std::int64_t secondsSince1970) {
    const auto path = nativePath(name);
    if (!path) return path.status();
    // The first entry is the time of access, which UTIME_OMIT leaves alone; the second is the time
    // of writing, in whole seconds.
    const timespec times[] = {{.tv_nsec = UTIME_OMIT}, {.tv_sec = secondsSince1970}};
    return statusOfCall(::utimensat(AT_FDCWD, path->c_str(), times, 0));
}

Result<VolumeInfo> volumeInfo(std::string_view name) {
    const auto path = nativePath(name);
    if (!path) return path.status();
    struct statfs facts;
    if (::statfs(path->c_str(), &facts) != 0) return statusOfErrno();
    // The block counts are in units of `f_frsize`; `f_bsize` stands in where that is 0. With 4096,
    // 1000 blocks make 4,096,000 bytes.
    const auto blockSize = static_cast<std::uint64_t>(facts.f_frsize ? facts.f_frsize : facts.f_bsize);
    // Mount points are compared as text, so links in the path are resolved first for
    // `fileSystemName`; the label is found by device number and needs no such step. `f_bavail`
    // leaves out the blocks reserved for the administrator.
    return VolumeInfo{.label = volumeLabel(*path),
                      .fileSystem = fileSystemName(realPath(*path)),
                      .totalBytes = facts.f_blocks * blockSize,
                      .freeBytes = facts.f_bavail * blockSize,
                      .remote = isRemoteFileSystem(facts.f_type),
                      .optical = facts.f_type == ISOFS_SUPER_MAGIC || facts.f_type == UDF_SUPER_MAGIC,
                      .readOnly = (facts.f_flags & ST_RDONLY) != 0};
}

}  // namespace tuvak::host
