#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvak::host {

/// The text of a menu item or button, taken apart.
struct MenuLabel {
    std::string text;
    std::string shortcut;                      ///< what followed a tab
    std::size_t accessAt = std::string::npos;  ///< offset of the underlined character in `text`
    char32_t accessKey = 0;                    ///< that character, folded
};

MenuLabel parseMenuLabel(std::string_view marked);

/// Lower case, for comparing access keys.
char32_t foldAccessKey(char32_t character);

}  // namespace tuvak::host
