#include "host/private_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "host/posix.h"

namespace tuvak::host {
namespace {

constexpr mode_t kOwnerOnly = 0600;

Status writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = uninterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (written <= 0) return written < 0 ? statusOfErrno() : Status::DiskFull;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(descriptor) == 0 ? Status::Ok : statusOfErrno();
}

}  // namespace

Status writePrivateFile(const std::string& path, std::string_view bytes) {
    const std::string work = path + ".tmp" + std::to_string(::getpid());
    const int descriptor = uninterrupted(
        [&] { return ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly); });
    if (descriptor < 0) return statusOfErrno();
    Status status = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 && status == Status::Ok) status = statusOfErrno();
    if (status == Status::Ok && std::rename(work.c_str(), path.c_str()) != 0) status = statusOfErrno();
    if (status != Status::Ok) ::unlink(work.c_str());
    return status;
}

}  // namespace tuvak::host
