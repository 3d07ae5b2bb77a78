#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "host/status.h"

namespace tuvak::host {

enum class Parity { None, Odd, Even };

struct SerialSettings {
    int baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    bool softwareHandshake = false;  ///< XON and XOFF
};

/// A terminal device in raw mode: a serial port, or one end of a pseudo-terminal.
class SerialPort {
public:
    /// A rate or a number of bits that the device cannot take is Status::BadName.
    static Result<std::unique_ptr<SerialPort>> open(const std::string& path, const SerialSettings& settings);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Up to `count` bytes; fewer when the time-out passes first. The time-out starts anew with each byte received.
    std::string read(std::size_t count, std::chrono::milliseconds timeout);
    [[nodiscard]] bool write(std::string_view bytes);

private:
    explicit SerialPort(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace tuvak::host
