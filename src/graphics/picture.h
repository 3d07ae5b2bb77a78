#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/geometry.h"

namespace tuvak::inline graphics {

/// A colour of 24 bits: 0x00RRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb kWhiteRgb = 0xFFFFFF;

constexpr Rgb makeRgb(int red, int green, int blue) {
    return static_cast<Rgb>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}
constexpr Rgb greyRgb(int level) { return makeRgb(level, level, level); }
constexpr int redOf(Rgb colour) { return static_cast<int>(colour >> 16 & 0xFF); }
constexpr int greenOf(Rgb colour) { return static_cast<int>(colour >> 8 & 0xFF); }
constexpr int blueOf(Rgb colour) { return static_cast<int>(colour & 0xFF); }

/// Pixels in memory, top row first. Every operation that takes a rectangle clips it to the picture.
class Picture {
public:
    Picture() = default;
    explicit Picture(PixelSize size, Rgb colour = 0);

    PixelSize size() const { return size_; }
    PixelRect bounds() const { return {0, 0, size_.height, size_.width}; }
    [[nodiscard]] bool empty() const { return pixels_.empty(); }
    std::span<const Rgb> pixels() const { return pixels_; }

    /// The row must exist.
    Rgb* row(int index) { return pixels_.data() + static_cast<std::size_t>(index) * size_.width; }
    const Rgb* row(int index) const { return pixels_.data() + static_cast<std::size_t>(index) * size_.width; }

    /// Black outside the picture.
    Rgb at(PixelPoint point) const { return bounds().contains(point) ? row(point.row)[point.column] : 0; }
    void set(PixelPoint point, Rgb colour) {
        if (bounds().contains(point)) row(point.row)[point.column] = colour;
    }

    void fill(PixelRect area, Rgb colour);
    /// A picture of the area's size; what lies outside this one is black.
    Picture copy(PixelRect area) const;
    /// Draws the part `from` of another picture with its corner at `to`.
    void paste(const Picture& source, PixelRect from, PixelPoint to);
    void paste(const Picture& source, PixelPoint to) { paste(source, source.bounds(), to); }
    /// Draws another picture stretched over the area, pixel by pixel, touching nothing outside `clip`.
    void pasteScaled(const Picture& source, PixelRect area, PixelRect clip);
    /// Moves the contents of an area, up and left for positive values. What is uncovered stays as it was.
    void scroll(PixelRect area, PixelPoint by);
    /// The picture turned by a quarter, anticlockwise.
    Picture rotated() const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    PixelSize size_;
    std::vector<Rgb> pixels_;
};

/// A copy from one surface to another.
struct PictureTransfer {
    PixelRect source;
    PixelPoint target;
};

/// Cuts a transfer to the source picture and to the part of the target that may be drawn on.
PictureTransfer clipPictureRect(PictureTransfer transfer, PixelSize sourceSize, PixelRect targetBounds);

/// Whether a picture of this size may be made at all.
[[nodiscard]] bool isPictureSizeAllowed(PixelSize size);

}  // namespace tuvak::inline graphics
