#pragma once

#include <optional>
#include <string_view>

#include "host/display.h"

/// Pictures for the display to show. These need no open display.
namespace tuvak::host {

/// Reads the bytes of a ".bmp" file, stretched when a size is given. For the threads of programs; not for the one that
/// runs the display.
[[nodiscard]] std::optional<Image> decodeBitmap(std::string_view bytes, std::optional<PixelSize> size);

/// A panel with the application's emblem, its name and a line below.
Image drawTitlePicture(PixelSize size, std::string_view name, std::string_view caption);

}  // namespace tuvak::host
