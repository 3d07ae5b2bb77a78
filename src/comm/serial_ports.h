#pragma once

// Serial ports 1 to 9, each the terminal device that the setting of its number names (TUVAK_COM1 ... TUVAK_COM9).
// A thread has one open port at a time, described by the current one of its port records.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/serial_port.h"

namespace tuvak::inline runtime {
struct PathSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline comm {

constexpr int kPortCount = 9;
constexpr int kPortRecordCount = 10;
/// What the status word of a transfer says when nothing went wrong; this layer has no other.
constexpr int kNeutralSerialStatus = 0;
/// What the device protocol answers: it is not built, so every frame fails.
constexpr int kDeviceProtocolFailed = 999;

struct PortRecord {
    static constexpr int kDefaultTimeoutMs = 1000;
    static constexpr int kDefaultBufferSize = 8192;

    int port = 0;  ///< 1 to 9; 0 for none
    host::SerialSettings settings;
    int timeoutMs = kDefaultTimeoutMs;  ///< how long a read waits for the next byte
    int bufferSize = kDefaultBufferSize;
};

struct SerialState {
    std::array<PortRecord, kPortRecordCount> records;
    int current = 0;

    PortRecord& record() { return records[static_cast<std::size_t>(current)]; }
};

/// This thread's port records.
SerialState& serialState();

/// Opens the port of the current record on the device that the paths give it, closing the one open before; a port
/// number 0 only closes. 0 on success, else the system's reason.
int comOpen(const PathSettings& paths);

/// Up to `count` bytes within the record's time-out; nothing when no port is open.
[[nodiscard]] std::optional<std::string> comRead(std::size_t count);

/// False when no port is open or the device fails.
[[nodiscard]] bool comWrite(std::string_view bytes);

/// Closes this thread's port.
void comClose();

/// Sends a frame of the device protocol and answers its status; there is no protocol here, so always 999.
int devSendText(std::string_view text, std::string& answer);

}  // namespace tuvak::inline comm
