#pragma once

#include <memory>
#include <optional>

#include "interp/output_options.h"
#include "print/print_job.h"

namespace tuvak::inline print {

/// The device that writes the text itself into the open file of `options`, which must outlive it. Colours become
/// markers such as "<107>", except with "so"; "q5" converts the code page.
std::unique_ptr<PrintDevice> openTextPrintFile(OutputOptions& options);

/// A printed character without its accent, for printing without national characters (`.nolpczech`): the base letter,
/// else ".".
char withoutAccent(char c);

/// Writes a text with its line ends, converted. A file whose byte-order mark tells its encoding stays in that. Text
/// converted to UTF-16 has a byte-order mark in front when `marked`, and by default at the start of the file.
[[nodiscard]] bool writeRecoded(FileBlock& file, std::string_view text, const Recoding& recoding,
                                std::optional<bool> marked = std::nullopt);

}  // namespace tuvak::inline print
