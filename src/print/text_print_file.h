#pragma once

#include <memory>

#include "print/print_job.h"

namespace tuvak::inline print {

/// The device that writes the text itself into the open file of `options`, which must outlive it. Colours become
/// markers such as "<107>", except with "so"; "q5" converts the code page.
std::unique_ptr<PrintDevice> openTextPrintFile(OutputOptions& options);

}  // namespace tuvak::inline print
