#pragma once

// The printed pages shown in the window, one at a time, before anything is printed.

#include <memory>

#include "print/print_job.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// Whether the job's pages are shown rather than printed: a page printer, a print-file mode and no file.
[[nodiscard]] bool isPagePreviewTarget(const OutputOptions& options);

/// Each page waits for a key. The arrows scroll by a quarter of the window, Home and End go to the top and the bottom,
/// PgUp and PgDn to the left and right edge, "+" zooms in and "-" or Ins out; Esc ends the job with error 99; any other
/// key brings the next page.
std::unique_ptr<PrintDevice> openPagePreview(const OutputOptions& options);

}  // namespace tuvak::inline print
