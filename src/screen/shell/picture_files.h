#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/display.h"

namespace tuvak::inline screen {

/// A ".bmp" file on the search path, for the display to show, stretched when a size is given; null when it cannot be
/// read.
std::shared_ptr<const host::Image> loadBitmapFile(std::string_view name,
                                                  std::optional<host::PixelSize> size = std::nullopt);

}  // namespace tuvak::inline screen
