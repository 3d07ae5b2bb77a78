#pragma once

namespace tuvak::inline app {

/// Fills the registries and interfaces through which the lower floors reach the higher ones. Called once, before any
/// other thread starts.
void wireFloors();

}  // namespace tuvak::inline app
