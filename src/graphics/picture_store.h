#pragma once

#include <optional>

#include "graphics/picture.h"

// The numbered pictures that programs load, draw and print.

namespace tuvak::inline graphics {

constexpr int kPictureSlotCount = 40;

/// What is known of a picture beside its pixels.
struct PictureHeader {
    int bitsPerPixel = 24;  ///< of the file it came from; in memory every picture has 24
    PixelPoint position;    ///< where it was taken from the screen
};

struct StoredPicture {
    PictureHeader header;
    Picture pixels;  ///< empty while the slot is free
};

/// Slot 1 to 40, free or not. Any other number raises an error and gives null.
StoredPicture* imageHandleSlot(int number);

/// Used by the QR codes of the print lines.
/// Puts a black picture of the given size into a slot for a reader to fill. Null after an error: a bad slot number,
/// a size that is refused, or no memory.
StoredPicture* openPictureSlot(int number, PixelSize size, int bitsPerPixel);

void releasePictureSlot(int number);
/// Used by the drawing statements, which are not built yet.
void releasePictureSlots();

/// Used by the drawing statements, which are not built yet.
/// A part of a picture as a new one. A height or width below 1 reaches to the picture's edge.
[[nodiscard]] std::optional<Picture> capturePicture(const Picture& source, PixelRect area);

}  // namespace tuvak::inline graphics
