#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The desktop's clipboard. It can hold up to ten pieces, which the characters 1 to 9 separate.
namespace tuvak::inline screen {

enum class ClipboardPut { Replace, AppendPiece };

/// Texts of the internal code page. Putting an empty text with `Replace` empties the clipboard.
void clipboardPutText(std::string_view text, ClipboardPut mode = ClipboardPut::Replace);
/// The whole text, or piece 0 to 9; empty when there is none.
std::string clipboardGetText(std::optional<int> piece = std::nullopt);

/// The same for Unicode texts.
void clipboardPutWideText(std::u16string_view text, ClipboardPut mode = ClipboardPut::Replace);
std::u16string clipboardGetWideText(std::optional<int> piece = std::nullopt);

}  // namespace tuvak::inline screen
