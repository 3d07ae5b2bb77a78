#pragma once

#include <memory>
#include <vector>

#include "interp/thread_state.h"
#include "print/picture_records.h"
#include "print/print_job.h"

// What the print floor keeps for each thread.

namespace tuvak::inline print {

struct PrintThread {
    /// The device of the print job under way.
    std::unique_ptr<PrintDevice> jobDevice;
    ReportState report;
    /// The pictures whose references the job's lines carry, until the job ends.
    std::vector<PictureObject> linePictures;
};

/// The print floor's state of the calling thread.
inline PrintThread& printThread() { return upperThreadPart<PrintThread>(); }

}  // namespace tuvak::inline print
