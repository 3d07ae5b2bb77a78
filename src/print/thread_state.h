#pragma once

#include <memory>

#include "interp/thread_state.h"
#include "print/print_job.h"

// What the print floor keeps for each thread.

namespace tuvak::inline print {

struct PrintThread {
    /// The device of the print job under way.
    std::unique_ptr<PrintDevice> jobDevice;
    ReportState report;
};

/// The print floor's state of the calling thread.
inline PrintThread& printThread() { return upperThreadPart<PrintThread>(); }

}  // namespace tuvak::inline print
