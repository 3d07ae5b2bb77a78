/*
 * Writes files that only their owner can read and provides the per-user folders for state and
 * temporary data. A file is written in full under a working name and then renamed, so a reader of
 * the final path never sees half of it. The folder functions choose a path from the environment,
 * check it against the confinement, and only then let makeOwnFolder create or verify it.
 */
#include "host/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "host/paths.h"
#include "host/posix.h"
#include "host/system.h"
#include "host/testing.h"

namespace tuvak::host {
namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;

/// Makes the folder if it is missing, and with `above` the folders above it that are missing too. One that is there
/// must be a folder, not a link, and the user's own. It is closed to others.
Status makeOwnFolder(const std::string& path, bool above) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) {
        if (errno != ENOENT) return statusOfErrno();
        forgetListings(path);
        // The search starts behind the leading slash: for "/a/b/c" the loop makes "/a" and "/a/b",
        // and the last folder is left to the mkdir below.
        for (std::size_t slash = path.find('/', 1); above && slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            forgetListings(folder);
            if (::access(folder.c_str(), F_OK) != 0 && ::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 &&
                errno != EEXIST)
                return statusOfErrno();
        }
        if (::mkdir(path.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) return statusOfErrno();
        // EEXIST is tolerated because another process may have made the folder meanwhile, so what
        // is there now is examined again.
        if (::lstat(path.c_str(), &facts) != 0) return statusOfErrno();
    }
    if (!S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid()) return Status::Denied;
    if ((facts.st_mode & ALLPERMS) == kOwnerOnlyFolder) return Status::Ok;
    return statusOfCall(::chmod(path.c_str(), kOwnerOnlyFolder));
}

std::string fromEnvironment(std::string_view variable) {
    const std::string value = environmentVariable(variable).value_or("");
    // A relative value counts as unset.
    return value.starts_with('/') ? value : std::string();
}

Status writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = uninterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        // A write may take only part of the bytes, hence the loop; an answer of 0 would repeat
        // forever, so it ends as a full disk.
        if (written <= 0) return written < 0 ? statusOfErrno() : Status::DiskFull;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(descriptor) == 0 ? Status::Ok : statusOfErrno();
}

}  // namespace

Status writePrivateFile(const std::string& path, std::string_view bytes) {
    forgetListings(path);
    const std::string work = path + ".tmp" + std::to_string(::getpid());
    // O_EXCL refuses a working name that already exists, and the early return then leaves that
    // file untouched.
    const int descriptor = uninterrupted(
        [&] { return ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly); });
    if (descriptor < 0) return statusOfErrno();
    Status status = writeAll(descriptor, bytes);
    // A failed close counts as a failed write, but does not replace an earlier error.
    if (::close(descriptor) != 0 && status == Status::Ok) status = statusOfErrno();
    if (status == Status::Ok && std::rename(work.c_str(), path.c_str()) != 0) status = statusOfErrno();
    if (status != Status::Ok) ::unlink(work.c_str());
    return status;
}

Status makeOwnerOnly(const std::string& path) { return statusOfCall(::chmod(path.c_str(), kOwnerOnly)); }

Result<std::string> privateStateFolder() {
    std::string base = fromEnvironment("XDG_STATE_HOME");
    if (base.empty()) base = environmentVariable("HOME").value_or("") + "/.local/state";
    if (!base.starts_with('/')) return Status::NoPath;
    std::string folder = base + "/tuvak";
    if (!isWithinConfinement(folder)) return Status::Denied;
    if (const Status status = makeOwnFolder(folder, true); status != Status::Ok) return status;
    return folder;
}

Result<std::string> privateTemporaryFolder() {
    const std::string runtime = fromEnvironment("XDG_RUNTIME_DIR");
    std::string temporary = fromEnvironment("TMPDIR");
    if (temporary.empty()) temporary = "/tmp";
    // With user id 1000 and no writable runtime folder, this gives "/tmp/tuvak-1000" by default;
    // the id keeps users apart in a shared folder.
    std::string folder = !runtime.empty() && ::access(runtime.c_str(), W_OK) == 0
                             ? runtime + "/tuvak"
                             : temporary + "/tuvak-" + std::to_string(::geteuid());
    if (!isWithinConfinement(folder)) return Status::Denied;
    if (const Status status = makeOwnFolder(folder, false); status != Status::Ok) return status;
    return folder;
}

}  // namespace tuvak::host
