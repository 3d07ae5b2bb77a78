#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/number_text.h"
#include "screen/channels.h"

// Counts in six columns, for page numbers and lines of progress.

namespace tuvak::inline screen {

inline constexpr int kCountColumns = 6;

}  // namespace tuvak::inline screen
