/*
 * Opens, reads, writes and closes one serial port at a time, held with its settings in the state
 * that commThread() gives. The record in serialState() has to be filled before comOpen, which
 * takes the port and its settings from it; comRead takes its timeout from there at each call.
 * Without an open port, reading gives nothing and writing gives false.
 */
#include "comm/serial_ports.h"

#include <memory>

#include "comm/thread_state.h"
#include "host/paths.h"
#include "runtime/settings.h"

namespace tuvak::inline comm {
namespace {

std::unique_ptr<host::SerialPort>& openPort() { return commThread().openPort; }

}  // namespace

SerialState& serialState() { return commThread().serial; }

int comOpen(const PathSettings& paths) {
    // The old port is released first, so a failed opening leaves none open.
    openPort().reset();
    const PortRecord& record = serialState().record();
    // Port 0 asks only for the closing just done, and counts as success.
    if (record.port == 0) return 0;
    // Ports count from 1 and the devices from 0, so this check also guards the index below.
    if (record.port < 1 || record.port > kPortCount) return static_cast<int>(host::Status::BadName);
    const std::string& device = paths.serialPorts[static_cast<std::size_t>(record.port - 1)];
    if (device.empty()) return static_cast<int>(host::Status::NoFile);
    auto port = host::SerialPort::open(device, record.settings);
    if (!port) return static_cast<int>(port.status());
    openPort() = std::move(*port);
    return 0;
}

std::optional<std::string> comRead(std::size_t count) {
    if (!openPort()) return std::nullopt;
    return openPort()->read(count, std::chrono::milliseconds(serialState().record().timeoutMs));
}

bool comWrite(std::string_view bytes) { return openPort() && openPort()->write(bytes); }

void comClose() { openPort().reset(); }

int devSendText(std::string_view /*text*/, std::string& answer) {
    answer.clear();
    return kDeviceProtocolFailed;
}

}  // namespace tuvak::inline comm
