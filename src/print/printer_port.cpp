/*
 * Carries the bytes of a print job to a device or a raw queue and asks the user when a device does
 * not take them in time. After open or openQueue, put gathers bytes in spool_: a device gets them
 * through flush and writeAll, while a queue gets its whole job in close. cancel is the common way
 * back to the closed state. The status functions compute their answer from the driver's mask and
 * fixed values without asking a port.
 */
#include "print/printer_port.h"

#include <chrono>

#include "host/printers.h"
#include "host/system.h"

#include "print/printer_driver.h"

#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/main_window.h"

namespace tuvak::inline print {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTestSeconds = 5;
constexpr char kFormFeed = '\f';

/// After a deadline has passed: the user waits another period or gives up.
[[nodiscard]] bool userWaitsAgain() {
    showMessageLine(errorText(Error::PrinterNotReady));
    beep();
    const bool again = !isCancelKey(getKey());
    showMessageLine({});
    return again;
}

}  // namespace

bool isCancelKey(KeyCode code) { return code == key::kEscape || toUpperCz(code) == 'C'; }

int printerStatus(int function, int statusMask) {
    constexpr int kReadyStatus = port_status::kSelected | port_status::kNotBusy;
    constexpr int kStatusQuery = 2;
    constexpr int kMaskedStatus = 3;
    constexpr int kLinesOfThePort = 0;
    if (function == kStatusQuery) return kReadyStatus;
    if (function != kMaskedStatus) return 0;
    // Selected and not busy make 0x90. A mask of 255 gives 0, a mask of 0 gives 0x90, and
    // isReadyStatus accepts both; 0x7F leaves 0x80 alone, which it refuses.
    return (kLinesOfThePort & statusMask) | (~statusMask & kReadyStatus);
}

bool isReadyStatus(int status) {
    constexpr int kNotReadyBits = port_status::kTimeOut | port_status::kIoError | port_status::kOutOfPaper;
    constexpr int kBusyAlone = port_status::kNotBusy;
    constexpr int kNoAnswer = 2;
    return (status & kNotReadyBits) == 0 && status != kBusyAlone && status != kNoAnswer;
}

bool isPrinterReady() {
    const PrinterDriver driver = printerDriver();
    return driver.spooler || isReadyStatus(printerStatus(3, driver.statusMask));
}

bool waitPrinterReady() {
    while (!isPrinterReady()) {
        showMessageLine(errorText(Error::PrinterNotReady));
        beep();
        KeyCode key = getKey();
        while (key != key::kEnter && !isCancelKey(key)) key = getKey();
        showMessageLine({});
        if (isCancelKey(key)) {
            raiseRuntimeError(Error::PrintFailed);
            return false;
        }
    }
    return true;
}

std::string portName(int port) { return "LPT" + std::to_string(port + 1); }

std::string portDevice(std::string_view name) {
    const auto list = host::environmentVariable("TUVAK_PORTS");
    if (!list) return {};
    std::string_view rest(*list);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = item.find('=');
        // The first entry with the name wins, and it is split at its first "=", so the device may
        // hold further ones.
        if (equals != std::string_view::npos && equalsNoCase(item.substr(0, equals), name)) {
            return std::string(item.substr(equals + 1));
        }
    }
    return {};
}

bool PrinterPort::open(int port) {
    // An open port stays as it is even when another number is asked for, so close comes before a
    // change of port.
    if (isOpen()) return true;
    const std::string device = portDevice(portName(port));
    constexpr std::string_view kQueuePrefix = "cups:";
    if (device.starts_with(kQueuePrefix) && device.size() > kQueuePrefix.size()) {
        openQueue(device.substr(kQueuePrefix.size()));
        return true;
    }
    if (device.empty() || !host::DevicePort::isWritable(device)) {
        raiseRuntimeError(Error::PortNotMapped);
        return false;
    }
    if (!device_.open(device, Clock::now() + std::chrono::seconds(kTestSeconds))) return false;
    spool_.clear();
    // The length is given because a plain "\0" would make an empty view and test nothing.
    if (!writeAll(std::string_view("\0", 1), Wait::Test)) {
        device_.close();
        return false;
    }
    return true;
}

bool PrinterPort::writeAll(std::string_view bytes, Wait wait) {
    const int seconds = wait == Wait::Test ? kTestSeconds : settings().print.portTimeoutSeconds;
    while (true) {
        // What is left in bytes at the deadline is the unsent rest, so another round goes on from
        // there with a new deadline. A failed write ends the loop without asking.
        if (!device_.write(bytes, Clock::now() + std::chrono::seconds(seconds))) return false;
        if (bytes.empty()) return true;
        if (wait == Wait::Test) return false;
        waited_ = true;
        if (!userWaitsAgain()) return false;
    }
}

bool PrinterPort::flush() {
    if (spool_.empty()) return true;
    const bool written = writeAll(spool_, Wait::Job);
    spool_.clear();
    if (written) return true;
    // Closes the port before the error is raised, so a later close finds nothing to write and
    // gives no second error.
    cancel();
    raiseRuntimeError(Error::PrintFailed);
    return false;
}

void PrinterPort::openQueue(std::string queue) {
    // Clears queue_, which is set afterwards; bytes still waiting for an earlier device or queue
    // are lost.
    cancel();
    queue_ = std::move(queue);
}

bool PrinterPort::put(char byte) {
    spool_ += byte;
    // A form feed does not split a queue's job.
    if (!queue_.empty()) return true;
    if (spool_.size() < kSpoolSize && byte != kFormFeed) return true;
    return flush();
}

bool PrinterPort::close() {
    if (!queue_.empty()) {
        std::string failure;
        const bool sent = spool_.empty() || host::printRawDocument(queue_, windowTitle(), spool_, failure);
        // Comes after the send, which needs queue_ and spool_, and before the error, so the port
        // is closed by then.
        cancel();
        if (!sent) raiseRuntimeErrorInBox(Error::PrintFailed, failure);
        return sent;
    }
    if (!isOpen()) return true;
    const bool written = flush();
    device_.close();
    return written;
}

void PrinterPort::cancel() {
    spool_.clear();
    queue_.clear();
    device_.close();
}

}  // namespace tuvak::inline print
