#pragma once

// JPEG files from BMP pictures: a file that a program names, or a picture that the system holds.

#include <string_view>

#include "graphics/picture.h"

namespace tuvak::inline print {

enum class JpegConversion {
    Written = 0,
    Failed = 1,  ///< the BMP or the JPEG could not be opened, the BMP was refused, or the JPEG not written
};

/// Writes the JPEG whole or not at all. Without a picture in memory the BMP file is read: 8 or 24 bits, uncompressed;
/// any other is refused with a message on the error output.
JpegConversion bmpToJpeg(int quality, std::string_view bmpName, std::string_view jpegName,
                         const Picture* inMemory = nullptr);

}  // namespace tuvak::inline print
