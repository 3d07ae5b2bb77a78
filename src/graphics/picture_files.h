#pragma once

// Pictures from the bytes of their files: BMP and PCX by their published layouts, PNG, JPEG and TIFF through their
// libraries. Every picture comes out with 24 bits, top row first.

#include <optional>
#include <string_view>

#include "graphics/picture.h"

namespace tuvak::inline graphics {

enum class PictureFormat { Bmp, Pcx, Tiff, Jpeg, Png };

struct PictureFile {
    PictureFormat format;
    int bitsPerPixel = 24;  ///< as the file holds its pixels
    Picture pixels;
};

/// The format that the file's first bytes announce; nothing for one that is not known.
[[nodiscard]] std::optional<PictureFormat> pictureFormatOf(std::string_view bytes);

/// The decoded picture; nothing for a damaged file or a kind of picture that is not supported.
[[nodiscard]] std::optional<PictureFile> readPictureFile(std::string_view bytes);

}  // namespace tuvak::inline graphics
