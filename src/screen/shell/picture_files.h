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

/// An ".ico" file on the search path, at the size of a window's icon; a ".bmp" file serves too. Of the pictures in
/// the file the one nearest to that size is taken. Null when none can be read; pictures stored compressed cannot.
std::shared_ptr<const host::Image> loadIconFile(std::string_view name);

}  // namespace tuvak::inline screen
