#pragma once

#include <optional>
#include <string>

#include "graphics/picture.h"

namespace tuvak::inline graphics {

/// The bytes of a JPEG file, in a quality of 1 to 100; nothing for a picture that the format cannot hold.
[[nodiscard]] std::optional<std::string> encodeJpeg(const Picture& picture, int quality);

}  // namespace tuvak::inline graphics
