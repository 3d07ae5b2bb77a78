#pragma once

// Where the fields of a form stand in the current text window, and how their values get there.

#include <cstdint>
#include <optional>

#include "runtime/geometry.h"
#include "tables/values/output_line.h"

namespace tuvak::inline tables {

/// As layout files keep it: pixels down (signed) in the upper half, pixels to the right in the lower.
using PackedPosition = std::uint32_t;
PackedPosition packTenthsPair(Point position);

/// Moves the cursor to that distance from the window's corner, and `lineOffset` lines further down.
void setPositionFromPacked(PackedPosition position, int lineOffset = 0);

/// The output routine of a field: its first text goes to the position, if there is one, and any other on a new line.
OutputRoutine emitFieldText(std::optional<PackedPosition> position, int lineOffset = 0);

}  // namespace tuvak::inline tables
