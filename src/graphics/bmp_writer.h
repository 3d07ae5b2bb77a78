#pragma once

#include <string>

#include "graphics/picture.h"

namespace tuvak::inline graphics {

/// The bytes of a BMP file of one bit to the pixel, black and white, rows from the bottom up: a pixel at least half
/// as bright as white is white, any other black.
std::string encodeOneBitBmp(const Picture& picture);

}  // namespace tuvak::inline graphics
