#pragma once

#include <cstdint>
#include <string_view>

// The percentage and bar of a long operation, at the right end of the message area. Nothing is drawn while the
// indicator is switched off, without a total, or in other threads than the main one.

namespace tuvak::inline screen {

/// Announces the total for the calls of `showProgress` that follow.
void startProgress(std::int64_t total, std::string_view text = {});
[[nodiscard]] bool hasProgressTotal();
/// Cheap unless the percentage has changed.
void showProgress(std::int64_t done);
void showProgress(std::int64_t done, std::int64_t total, std::string_view text = {});
void clearProgress();

}  // namespace tuvak::inline screen
