#pragma once

#include <cstdint>
#include <optional>

namespace tuvak::inline interp {

/// Enters the built-in functions that need nothing of the floors above. Those floors enter the rest: sum, nak, html,
/// dbg and the desk tools.
void registerBuiltinFunctions();

/// The colour that brv() chose last in this thread. A form clears it before it tries its colour conditions.
std::optional<std::uint16_t>& chosenColour();

}  // namespace tuvak::inline interp
