#pragma once

namespace tuvak::inline tables {

/// Enters the built-in functions that read tables.
void registerTableFunctions();

}  // namespace tuvak::inline tables
