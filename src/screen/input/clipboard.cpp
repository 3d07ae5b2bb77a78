/*
 * Keeps up to ten numbered pieces in one clipboard text, parted by the code units 1 to 9. The wide
 * functions do the work, and the byte versions only convert around them.
 */
#include "screen/clipboard.h"

#include <algorithm>

#include "host/display.h"
#include "runtime/code_page.h"

namespace tuvak::inline screen {
namespace {

constexpr char16_t kLastSeparator = 9;

[[nodiscard]] constexpr bool isSeparator(char16_t unit) { return unit >= 1 && unit <= kLastSeparator; }

std::u16string wholeText() { return utf8ToUtf16(host::display().clipboardText()); }

}  // namespace

// A new piece gets the separator after the highest one present: appending "c" to "a", 1, "b" adds
// 2 and "c". An empty clipboard takes the text as piece 0 without a separator, and once 9 is used
// the clipboard stays unchanged.
void clipboardPutWideText(std::u16string_view text, ClipboardPut mode) {
    std::u16string whole = mode == ClipboardPut::AppendPiece ? wholeText() : u"";
    if (!whole.empty()) {
        char16_t highest = 0;
        for (const char16_t unit : whole) highest = isSeparator(unit) ? std::max(highest, unit) : highest;
        if (highest == kLastSeparator) return;
        whole += static_cast<char16_t>(highest + 1);
    }
    host::display().setClipboardText(utf16ToUtf8(whole.append(text)));
}

std::u16string clipboardGetWideText(std::optional<int> piece) {
    std::u16string whole = wholeText();
    if (!piece) return whole;
    if (*piece < 0 || *piece > kLastSeparator) return {};
    if (*piece > 0) {
        const auto separator = whole.find(static_cast<char16_t>(*piece));
        if (separator == std::u16string::npos) return {};
        whole.erase(0, separator + 1);
    }
    // A piece ends at the next higher separator, or at the end of the text if there is none. Piece
    // 9 skips the search, since unit 10 is a line feed and belongs to the text.
    return *piece < kLastSeparator ? whole.substr(0, whole.find(static_cast<char16_t>(*piece + 1))) : whole;
}

void clipboardPutText(std::string_view text, ClipboardPut mode) {
    clipboardPutWideText(utf8ToUtf16(toUtf8(text)), mode);
}

std::string clipboardGetText(std::optional<int> piece) { return fromUtf8(utf16ToUtf8(clipboardGetWideText(piece))); }

}  // namespace tuvak::inline screen
