#include "host/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "host/posix.h"

namespace tuvak::host {
namespace {

speed_t speedOf(int baud) {
    constexpr std::array<std::pair<int, speed_t>, 14> kSpeeds{{{300, B300},
                                                               {600, B600},
                                                               {1200, B1200},
                                                               {2400, B2400},
                                                               {4800, B4800},
                                                               {9600, B9600},
                                                               {19200, B19200},
                                                               {38400, B38400},
                                                               {57600, B57600},
                                                               {115200, B115200},
                                                               {230400, B230400},
                                                               {460800, B460800},
                                                               {921600, B921600},
                                                               {110, B110}}};
    for (const auto& [rate, speed] : kSpeeds) {
        if (rate == baud) return speed;
    }
    return B0;
}

tcflag_t sizeOf(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        case 8: return CS8;
        default: return 0;
    }
}

bool configure(int descriptor, const SerialSettings& settings) {
    const speed_t speed = speedOf(settings.baud);
    const tcflag_t size = sizeOf(settings.dataBits);
    termios mode{};
    if (speed == B0 || size == 0 || ::tcgetattr(descriptor, &mode) != 0) return false;
    ::cfmakeraw(&mode);
    mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    if (settings.softwareHandshake) mode.c_iflag |= IXON | IXOFF;
    mode.c_cflag |= size | CLOCAL | CREAD;
    if (settings.parity != Parity::None) mode.c_cflag |= PARENB;
    if (settings.parity == Parity::Odd) mode.c_cflag |= PARODD;
    if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return ::cfsetispeed(&mode, speed) == 0 && ::cfsetospeed(&mode, speed) == 0 &&
           ::tcsetattr(descriptor, TCSANOW, &mode) == 0;
}

}  // namespace

Result<std::unique_ptr<SerialPort>> SerialPort::open(const std::string& path, const SerialSettings& settings) {
    const int descriptor =
        uninterrupted([&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (descriptor < 0) return statusOfErrno();
    std::unique_ptr<SerialPort> port(new SerialPort(descriptor));
    if (!::isatty(descriptor)) return Status::BadHandle;
    if (!configure(descriptor, settings)) return Status::BadName;
    return port;
}

SerialPort::~SerialPort() { ::close(descriptor_); }

std::string SerialPort::read(std::size_t count, std::chrono::milliseconds timeout) {
    std::string received;
    while (received.size() < count) {
        pollfd waiting{descriptor_, POLLIN, 0};
        const int ready = uninterrupted([&] { return ::poll(&waiting, 1, static_cast<int>(timeout.count())); });
        if (ready <= 0) break;
        char buffer[256];
        const std::size_t wanted = std::min(sizeof buffer, count - received.size());
        const ssize_t got = uninterrupted([&] { return ::read(descriptor_, buffer, wanted); });
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

bool SerialPort::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = uninterrupted([&] { return ::write(descriptor_, bytes.data(), bytes.size()); });
        if (written < 0 && errno == EAGAIN) {
            pollfd waiting{descriptor_, POLLOUT, 0};
            constexpr int kWriteWaitMs = 5000;
            if (uninterrupted([&] { return ::poll(&waiting, 1, kWriteWaitMs); }) <= 0) return false;
            continue;
        }
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::tcdrain(descriptor_) == 0;
}

}  // namespace tuvak::host
