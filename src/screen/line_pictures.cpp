#include "screen/line_pictures.h"

namespace tuvak::inline screen {

LinePictureDrawer& linePictureDrawer() {
    static LinePictureDrawer drawer;
    return drawer;
}

std::size_t linePictureLength(std::u16string_view text) {
    constexpr std::u16string_view kLead = u"\x02{S";
    // Longer than any reference: a brace farther away belongs to something else.
    constexpr std::size_t kLongest = 80;
    if (!text.starts_with(kLead) || !linePictureDrawer()) return 0;
    const std::size_t end = text.substr(0, kLongest).find(u'}');
    return end == std::u16string_view::npos ? 0 : end + 1;
}

}  // namespace tuvak::inline screen
