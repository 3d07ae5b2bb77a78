#pragma once

#include <string_view>

#include "tables/format/item.h"

namespace tuvak::inline forms {

/// Whether the text typed so far into a field of the form can still become a value of the field. A character that
/// makes it false is not taken.
[[nodiscard]] bool fieldInputMayStand(const ItemDescriptor& item, std::string_view text);

}  // namespace tuvak::inline forms
