#pragma once

// A device file that a printer sits behind, written without ever blocking past a deadline.

#include <chrono>
#include <string>
#include <string_view>

namespace tuvak::host {

class DevicePort {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    DevicePort() = default;
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;
    ~DevicePort() { close(); }

    /// Whether the file exists and may be written.
    [[nodiscard]] static bool isWritable(const std::string& path);

    /// A pipe that nobody reads yet is asked again until the deadline.
    [[nodiscard]] bool open(const std::string& path, Deadline deadline);
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    void close();

    /// Writes what it can until the deadline; the bytes not taken stay in `bytes`. False on a failure of the device.
    [[nodiscard]] bool write(std::string_view& bytes, Deadline deadline);

private:
    int fd_ = -1;
};

}  // namespace tuvak::host
