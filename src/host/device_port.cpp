/*
 * Opens and writes a device without blocking in either call. Both retry until the caller's
 * deadline, which is looked at only after an attempt, so even a past deadline allows one.
 */
#include "host/device_port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace tuvak::host {
namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(50);
constexpr int kPollStepMs = 100;

}  // namespace

bool DevicePort::isWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool DevicePort::open(const std::string& path, Deadline deadline) {
    close();
    while (true) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // With O_NONBLOCK a pipe without a reader fails with ENXIO; other errors end the attempt
        // at once.
        if (fd_ >= 0 || errno != ENXIO || std::chrono::steady_clock::now() >= deadline) return fd_ >= 0;
        std::this_thread::sleep_for(kRetryStep);
    }
}

void DevicePort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DevicePort::write(std::string_view& bytes, Deadline deadline) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        // True with bytes left over means that time ran out, not that the device failed.
        if (std::chrono::steady_clock::now() >= deadline) return true;
        // The short wait brings the loop back to the deadline.
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, kPollStepMs);
    }
    return true;
}

}  // namespace tuvak::host
