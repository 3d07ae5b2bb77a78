/*
 * Puts a picture into a line of text as a reference, and draws the picture that such a reference
 * names by finding its object, unpacking, decoding and scaling it.
 */
#include "print/shown_pictures.h"

#include <algorithm>

#include "graphics/picture_files.h"
#include "print/picture_records.h"
#include "screen/drawing.h"

namespace tuvak::inline print {

void drawLinePicture(std::string_view reference, PixelPoint corner, PixelSize cell) {
    const auto read = readPictureReference(reference);
    const PictureObject* object = read ? jobPictureObject(*read) : nullptr;
    const auto bytes = object ? unpackPicture(*object) : std::nullopt;
    const auto picture = bytes ? readPictureFile(*bytes) : std::nullopt;
    // Each step above yields nothing once the one before it did, so a picture here means that
    // `read` holds a value and `*read` below needs no check.
    if (!picture || picture->pixels.empty()) return;
    const PixelSize pixels = picture->pixels.size();
    const PixelSize size = placedPictureSize(*read, pixels, cell, pixels);
    drawPictureScaled(picture->pixels, PixelRect::at(corner, size));
}

std::optional<std::string> shownPictureField(const ItemDescriptor& item, RecordView record, int width) {
    const std::string bytes = pictureBytesOf(item, record);
    // A picture that does not decode shows as the item's text, and the form goes on.
    const auto picture = bytes.empty() ? std::nullopt : readPictureFile(bytes);
    if (!picture) return std::nullopt;
    // A negative width counts as zero, since the cast would turn it into a huge number of blanks.
    return pictureFieldReference(bytes, *picture, pictureColumns(width)) +
           std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
}

}  // namespace tuvak::inline print
