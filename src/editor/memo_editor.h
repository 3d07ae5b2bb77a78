#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"
#include "screen/keys.h"

namespace tuvak::inline editor {

/// Edits a text of the internal code page, such as a memo, in a framed window with a title. F2 keeps what is shown
/// and editing goes on; Esc leaves with the text kept last. Nothing when it was never kept.
[[nodiscard]] std::optional<std::string> editMemoText(std::string_view title, std::string_view text);
/// The same over a given area of the screen; `firstKey`, read already, is taken as the first key typed.
[[nodiscard]] std::optional<std::string> editMemoTextIn(Rect area, std::string_view title, std::string_view text,
                                                        KeyCode firstKey = key::kNone);

}  // namespace tuvak::inline editor
