#pragma once

#include <string>

#include "graphics/picture.h"

namespace tuvak::inline graphics {

/// Whether a pixel is at least half as bright as white, and so white where a page has one colour.
[[nodiscard]] constexpr bool isLightDot(Rgb colour) {
    constexpr int kHalfLight = 3 * 128;
    return redOf(colour) + greenOf(colour) + blueOf(colour) >= kHalfLight;
}

/// The bytes of a BMP file of one bit to the pixel, black and white, rows from the bottom up: colour 0 black and 1
/// white, as `isLightDot` tells.
std::string encodeOneBitBmp(const Picture& picture);

}  // namespace tuvak::inline graphics
