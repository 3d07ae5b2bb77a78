#pragma once

#include <string>
#include <string_view>

#include "utilities/archive/extraction.h"

// Packing and unpacking by the implode method. Both keep the time of the file, and report their failures.

namespace tuvak::inline utilities {

enum class ExistingArchive { Replace, Append };

/// Packs a file: in place when there is no target, as a member when the target is a ".zpp" archive, else as a packed
/// file of its own. That is a plain copy when the source is tiny, packed already or does not shrink.
[[nodiscard]] bool zppPack(std::string_view source, std::string_view target, std::string_view storedName,
                           ExistingArchive existing);

/// Unpacks a packed file: in place when there is no target. Any other file is copied. Of a ".zpp" archive it unpacks
/// the member that the target names, or without a target all that `extraction` chooses.
[[nodiscard]] bool zppUnpack(std::string_view source, std::string_view target, const Extraction& extraction);

}  // namespace tuvak::inline utilities
