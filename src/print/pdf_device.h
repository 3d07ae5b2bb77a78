#pragma once

#include <memory>

#include "print/print_job.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// Printing into a file whose name ends in ".pdf" makes a PDF document of the pages.
bool isPdfTarget(const OutputOptions& options);

/// The document is written to the output file when the job finishes; until then the file stays empty.
std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options);

}  // namespace tuvak::inline print
