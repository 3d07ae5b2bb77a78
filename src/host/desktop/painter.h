#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "host/desktop/theme.h"
#include "host/desktop/ui_font.h"
#include "host/display.h"
#include "host/menu_label.h"

namespace tuvak::host {

/// A point between pixels: (0.5, 0.5) is the middle of the first one.
struct Spot {
    double x = 0;
    double y = 0;
};

Image makeImage(PixelSize size, Colour colour = theme::kBlack);

/// `share` of the way from one colour to the other.
Colour mix(Colour from, Colour to, double share);

/// Draws into an image, with smooth edges, and never outside its clip rectangle.
class Painter {
public:
    explicit Painter(Image& image) : image_(image), clip_(PixelRect::of(image.size)) {}

    Painter clipped(PixelRect area) const;
    [[nodiscard]] bool touches(PixelRect area) const { return !clip_.intersected(area).empty(); }

    void fill(PixelRect area, Colour colour, double opacity = 1);
    void invert(PixelRect area);
    /// Each pixel of the picture becomes a square of `zoom` pixels.
    void drawImage(const Image& picture, PixelPoint corner, int zoom = 1);

    void fillRounded(PixelRect area, double radius, Colour colour, double opacity = 1);
    /// A rounded box with a border of one pixel.
    void drawPanel(PixelRect area, double radius, Colour face, Colour border);
    /// A soft shadow under a box that floats; it reaches `kShadowReach` beyond it.
    void drawShadow(PixelRect area);
    static constexpr int kShadowReach = 12;

    void strokeLines(std::span<const Spot> points, double width, Colour colour);
    void fillPolygon(std::span<const Spot> corners, Colour colour);
    void fillCircle(Spot centre, double radius, Colour colour);

    void drawText(UiFont& font, PixelPoint corner, std::string_view text, Colour colour);
    /// One line from the left edge of an area, in the middle of its height, with the access key underlined.
    void drawLabel(UiFont& font, PixelRect area, const MenuLabel& label, Colour colour);

private:
    template <typename Coverage>
    void paint(PixelRect area, Colour colour, Coverage coverageAt);

    Colour* row(int y) { return image_.pixels.data() + static_cast<std::size_t>(y) * image_.size.width; }

    Image& image_;
    PixelRect clip_;
};

}  // namespace tuvak::host
