#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "screen/input_history.h"
#include "screen/keys.h"

/// The menus that the system shows by itself. None of them changes a program's variables.
namespace tuvak::inline runtime {
struct RunSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline menus {

/// After Ctrl+C asks whether to go on; after Ctrl+E does not ask. Stopping throws `Abort`. Nothing happens while the
/// run's settings forbid the break.
void breakHandler(const RunSettings& run, KeyCode cause);

/// Offers lines, of which one is preselected; the index of the chosen one.
[[nodiscard]] std::optional<std::size_t> chooseLine(std::span<const std::string> lines, std::size_t preselected);

/// Offers the last texts of a history list, and then a prompt. A search text that is given is offered for editing at
/// once. Returns the value of the entry picked, 0 for a typed text, and nothing when the user left.
[[nodiscard]] std::optional<int> searchDialog(std::string& text, HistoryList list);

}  // namespace tuvak::inline menus
