/*
 * Keeps pixels row after row in one vector and copies, stretches, shifts and turns them. Copying
 * and scrolling both go through paste, which relies on clipPictureRect to keep its row pointers
 * inside both pictures.
 */
#include "graphics/picture.h"

#include <algorithm>
#include <cstring>

namespace tuvak::inline graphics {

Picture::Picture(PixelSize size, Rgb colour) {
    if (size.height <= 0 || size.width <= 0) return;
    size_ = size;
    pixels_.assign(static_cast<std::size_t>(size.height) * size.width, colour);
}

void Picture::fill(PixelRect area, Rgb colour) {
    area = area.intersected(bounds());
    for (int index = area.top; index < area.bottom(); ++index) std::fill_n(row(index) + area.left, area.width, colour);
}

Picture Picture::copy(PixelRect area) const {
    Picture part(area.size());
    part.paste(*this, area, {});
    return part;
}

void Picture::paste(const Picture& source, PixelRect from, PixelPoint to) {
    const auto [part, corner] = clipPictureRect({from, to}, source.size(), bounds());
    // Rows go in the order that leaves unread ones intact when a picture is pasted into itself.
    const bool upwards = corner.row > part.top;
    for (int step = 0; step < part.height; ++step) {
        const int index = upwards ? part.height - 1 - step : step;
        // A sideways shift within one picture overlaps inside the row, which memcpy would not
        // allow.
        std::memmove(row(corner.row + index) + corner.column, source.row(part.top + index) + part.left,
                     part.width * sizeof(Rgb));
    }
}

void Picture::pasteScaled(const Picture& source, PixelRect area, PixelRect clip) {
    if (source.empty()) return;
    // Offsets count from the unclipped area, so clipping does not shift the picture. A source 2
    // wide drawn over 4 columns gives columns 0, 0, 1, 1.
    const auto scaled = [](int offset, int sourceLength, int length) {
        return static_cast<int>(std::int64_t{offset} * sourceLength / length);
    };
    const PixelRect part = area.intersected(clip).intersected(bounds());
    for (int index = part.top; index < part.bottom(); ++index) {
        const Rgb* from = source.row(scaled(index - area.top, source.size_.height, area.height));
        for (int column = part.left; column < part.right(); ++column) {
            row(index)[column] = from[scaled(column - area.left, source.size_.width, area.width)];
        }
    }
}

void Picture::scroll(PixelRect area, PixelPoint by) {
    area = area.intersected(bounds());
    // Keeps just the pixels that land inside the area: 10 rows scrolled by 2 copy rows 2 to 9 onto
    // 0 to 7, and rows 8 and 9 stay.
    const PixelRect kept = area.intersected(area.moved(by));
    paste(*this, kept, kept.corner() - by);
}

Picture Picture::rotated() const {
    Picture turned({size_.width, size_.height});
    for (int index = 0; index < size_.height; ++index) {
        for (int column = 0; column < size_.width; ++column) {
            // The right column becomes the top row: with a width of 3, row 0 column 2 goes to row
            // 0 column 0.
            turned.row(size_.width - 1 - column)[index] = row(index)[column];
        }
    }
    return turned;
}

PictureTransfer clipPictureRect(PictureTransfer transfer, PixelSize sourceSize, PixelRect targetBounds) {
    // This distance brings the target's bounds into the source's coordinates. Source row 0 aimed
    // at target row -2 gives 2, so the copy starts at source row 2 and target row 0.
    const PixelPoint offset = transfer.source.corner() - transfer.target;
    const PixelRect source =
        transfer.source.intersected(PixelRect::at({}, sourceSize)).intersected(targetBounds.moved(offset));
    return {source, source.corner() - offset};
}

bool isPictureSizeAllowed(PixelSize size) {
    constexpr std::int64_t kMostPixels = 100'000'000;
    // The product is taken in 64 bits, as two large sides would overflow an int.
    return size.height > 0 && size.width > 0 && std::int64_t{size.height} * size.width <= kMostPixels;
}

}  // namespace tuvak::inline graphics
