#pragma once

// Template lines: a picture of what a print format puts out.

#include <optional>
#include <span>
#include <string>

#include "tables/values/field_walker.h"

namespace tuvak::inline print {

/// The format that prints these lines, with the next item of `items` beginning at each field mark. A text is cut where
/// the picture goes on; a number keeps its width and pushes the rest aside. Nothing, silently, unless there are as many
/// marks as items.
[[nodiscard]] std::optional<PrintFormat> layOutByTemplate(PrintFormat items, std::span<const std::string> lines,
                                                          char fieldMark);

}  // namespace tuvak::inline print
