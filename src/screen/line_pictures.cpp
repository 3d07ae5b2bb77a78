/*
 * Finds picture references in a line of text and cuts them out. Recognition depends on the drawer
 * held by the process: while that is empty, no reference is found and the text stays whole.
 */
#include "screen/line_pictures.h"
#include "screen/process_state.h"

#include <algorithm>
#include <array>

namespace tuvak::inline screen {

LinePictureDrawer& linePictureDrawer() { return screenProcess().linePictureDrawer.get(); }

namespace {

/// Longer than any reference: a brace farther away belongs to something else.
constexpr std::size_t kLongest = 80;

template <class Char>
std::size_t referenceLength(std::basic_string_view<Char> text) {
    constexpr std::array<Char, 3> kLead = {Char{2}, Char{'{'}, Char{'S'}};
    if (!text.starts_with(std::basic_string_view<Char>(kLead.data(), kLead.size())) || !linePictureDrawer()) return 0;
    const std::size_t end = text.substr(0, kLongest).find(Char{'}'});
    // The closing brace counts too: found at index 4, it gives a length of 5.
    return end == std::basic_string_view<Char>::npos ? 0 : end + 1;
}

}  // namespace

std::size_t linePictureLength(std::u16string_view text) { return referenceLength(text); }
std::size_t linePictureLength(std::string_view text) { return referenceLength(text); }

std::string withoutLinePictures(std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find('\x02', at);
        // When no byte 2 follows, substr limits the huge count to the rest of the text.
        kept += text.substr(at, next - at);
        if (next == std::string_view::npos) break;
        const std::size_t reference = linePictureLength(text.substr(next));
        if (reference == 0) kept += text[next];
        // A byte 2 that opens no reference is stepped over by one, or the loop would find it again
        // forever.
        at = next + std::max<std::size_t>(reference, 1);
    }
    return kept;
}

}  // namespace tuvak::inline screen
