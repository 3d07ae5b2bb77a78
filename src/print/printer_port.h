#pragma once

// The port of an escape-sequence printer. "LPT1" and up are mapped by the setting TUVAK_PORTS, a list such as
// "LPT1=/dev/usb/lp0;LPT2=printer.fifo;LPT3=cups:labels", to device files or to raw queues of the print service. Bytes
// for a device are gathered in a spool buffer and written whole; a write has a deadline, so a printer that takes
// nothing never holds the program. A raw queue gets the whole job when the port closes.

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "host/device_port.h"
#include "screen/keys.h"

namespace tuvak::inline print {

/// The status byte of the port, as the status service gives it.
namespace port_status {
inline constexpr int kTimeOut = 0x01;
inline constexpr int kIoError = 0x08;
inline constexpr int kSelected = 0x10;
inline constexpr int kOutOfPaper = 0x20;
inline constexpr int kNotBusy = 0x80;
}  // namespace port_status

/// Function 2 of the status service: selected and not busy. Function 3: what the port reports, kept where the driver's
/// status mask has a bit and "selected, not busy" where it has none. A port tells nothing of its lines here, so with
/// the default mask function 3 gives 0.
int printerStatus(int function, int statusMask);
/// Whether a status allows printing: no time-out, error or end of paper, and neither "busy" alone nor 2.
[[nodiscard]] bool isReadyStatus(int status);
/// The single query: whether function 3 says ready; always in spooler mode.
[[nodiscard]] bool isPrinterReady();
/// Until the status is ready: message 146 with a beep, Enter asks again, C or Esc gives up with error 88.
[[nodiscard]] bool waitPrinterReady();

/// C in either case, or Esc: the user gives up printing.
[[nodiscard]] bool isCancelKey(KeyCode code);

/// "LPT" and the port number + 1.
std::string portName(int port);

/// The device file of a port name, or empty when the name is not mapped.
std::string portDevice(std::string_view name);

class PrinterPort {
public:
    static constexpr std::size_t kSpoolSize = 500;

    PrinterPort() = default;
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;
    ~PrinterPort() { std::ignore = close(); }

    /// Opens the port and tests it with one zero byte, which must go within five seconds. Raises error 340 when the
    /// port cannot be opened; false also when the test failed, after which the port stays closed.
    [[nodiscard]] bool open(int port);
    /// The raw queue of the system's printer, as the driver's spooler switch asks.
    void openQueue(std::string queue);
    [[nodiscard]] bool isOpen() const { return device_.isOpen() || !queue_.empty(); }

    /// Into the spool buffer, which is written when it is full and at a form feed. False, with error 88 raised, when
    /// the printer did not take it and the user gave up.
    [[nodiscard]] bool put(char byte);
    /// Writes what the buffer holds and closes the port.
    [[nodiscard]] bool close();
    /// Closes the port and drops what was not yet written.
    void cancel();
    /// Whether the user was asked to wait for the printer since the last call.
    bool takeWaited() { return std::exchange(waited_, false); }

private:
    enum class Wait { Test, Job };
    [[nodiscard]] bool flush();
    [[nodiscard]] bool writeAll(std::string_view bytes, Wait wait);

    host::DevicePort device_;
    std::string queue_;  ///< a raw queue, whose job is `spool_`
    std::string spool_;
    bool waited_ = false;
};

}  // namespace tuvak::inline print
