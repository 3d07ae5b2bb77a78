#pragma once

#include <cstddef>
#include <string_view>

#include "tables/format/item.h"

namespace tuvak::inline forms {

/// Whether the text typed so far into a field of the item can still become one of its values; asked after each
/// character, with the caret behind it. A time of day refuses an hour above 23 and minutes above 59 as they are typed,
/// a number refuses what no number begins with. Texts take anything.
[[nodiscard]] bool checkFieldInputPrefix(const ItemDescriptor& item, std::string_view text, std::size_t caret);

}  // namespace tuvak::inline forms
