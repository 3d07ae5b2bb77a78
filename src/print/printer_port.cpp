#include "print/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/input.h"

namespace tuvak::inline print {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTestSeconds = 5;
constexpr char kFormFeed = '\f';
constexpr auto kRetryStep = std::chrono::milliseconds(50);
constexpr int kPollStepMs = 100;

[[nodiscard]] bool isCancelKey(KeyCode code) { return code == key::kEscape || toUpperCz(code) == 'C'; }

/// After a deadline has passed: the user waits another period or gives up.
[[nodiscard]] bool userWaitsAgain() {
    showMessageLine(errorText(Error::PrinterNotReady));
    beep();
    const bool again = !isCancelKey(getKey());
    showMessageLine({});
    return again;
}

}  // namespace

std::string portName(int port) { return "LPT" + std::to_string(port + 1); }

std::string portDevice(std::string_view name) {
    const char* list = std::getenv("TUVAK_PORTS");
    if (!list) return {};
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos && equalsNoCase(item.substr(0, equals), name)) {
            return std::string(item.substr(equals + 1));
        }
    }
    return {};
}

bool PrinterPort::openWithin(const std::string& device, int seconds) {
    // A pipe that nobody reads yet refuses a writer that will not wait; it is asked again until the deadline.
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (true) {
        fd_ = ::open(device.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0 || errno != ENXIO || Clock::now() >= deadline) return fd_ >= 0;
        std::this_thread::sleep_for(kRetryStep);
    }
}

bool PrinterPort::open(int port) {
    if (isOpen()) return true;
    const std::string device = portDevice(portName(port));
    if (device.empty() || (::access(device.c_str(), W_OK) != 0)) {
        raiseRuntimeError(Error::PortNotMapped);
        return false;
    }
    if (!openWithin(device, kTestSeconds)) return false;
    spool_.clear();
    if (!writeAll(std::string_view("\0", 1), Wait::Test)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool PrinterPort::writeAll(std::string_view bytes, Wait wait) {
    const int seconds = wait == Wait::Test ? kTestSeconds : settings().print.portTimeoutSeconds;
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        if (Clock::now() >= deadline) {
            if (wait == Wait::Test || !userWaitsAgain()) return false;
            deadline = Clock::now() + std::chrono::seconds(seconds);
        }
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, kPollStepMs);
    }
    return true;
}

bool PrinterPort::flush() {
    if (spool_.empty()) return true;
    const bool written = writeAll(spool_, Wait::Job);
    spool_.clear();
    if (written) return true;
    cancel();
    raiseRuntimeError(Error::PrintFailed);
    return false;
}

bool PrinterPort::put(char byte) {
    spool_ += byte;
    if (spool_.size() < kSpoolSize && byte != kFormFeed) return true;
    return flush();
}

bool PrinterPort::close() {
    if (!isOpen()) return true;
    const bool written = flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return written;
}

void PrinterPort::cancel() {
    spool_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace tuvak::inline print
