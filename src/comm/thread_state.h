#pragma once

#include <memory>

#include "comm/serial_ports.h"
#include "interp/thread_state.h"

// What the communication floor keeps for each thread.

namespace tuvak::inline comm {

struct CommThread {
    /// The serial port that this thread has open.
    std::unique_ptr<host::SerialPort> openPort;
    SerialState serial;
};

/// The communication floor's state of the calling thread.
inline CommThread& commThread() { return upperThreadPart<CommThread>(); }

}  // namespace tuvak::inline comm
