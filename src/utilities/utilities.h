#pragma once

#include "interp/registries.h"

namespace tuvak::inline utilities {

/// Enters the numbered utilities and their frame. Called once, at start-up.
void registerUtilities(UtilityRegistry& utilities);

}  // namespace tuvak::inline utilities
