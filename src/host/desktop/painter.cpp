#include "host/desktop/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

constexpr double kHalfPixel = 0.5;
constexpr double kFullCoverage = 255;
constexpr Colour kAllChannels = 0xFFFFFF;

/// How much of a pixel lies inside a shape whose edge is this far away; negative is inside.
double coverageOfDistance(double distance) { return kHalfPixel - distance; }

double distanceToSegment(Spot point, Spot from, Spot to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double squared = dx * dx + dy * dy;
    const double along =
        squared == 0 ? 0 : std::clamp(((point.x - from.x) * dx + (point.y - from.y) * dy) / squared, 0.0, 1.0);
    return std::hypot(point.x - from.x - along * dx, point.y - from.y - along * dy);
}

double distanceToLines(Spot point, std::span<const Spot> points) {
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 1; i < points.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(point, points[i - 1], points[i]));
    return nearest;
}

double distanceToRounded(Spot point, PixelRect area, double radius) {
    const double dx = std::abs(point.x - area.left - area.width / 2.0) - area.width / 2.0 + radius;
    const double dy = std::abs(point.y - area.top - area.height / 2.0) - area.height / 2.0 + radius;
    return (dx > 0 && dy > 0 ? std::hypot(dx, dy) : std::max(dx, dy)) - radius;
}

[[nodiscard]] bool isInside(Spot point, std::span<const Spot> corners) {
    bool inside = false;
    Spot a = corners.back();
    for (const Spot b : corners) {
        if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y))
            inside = !inside;
        a = b;
    }
    return inside;
}

PixelRect boundsOf(std::span<const Spot> points, double margin) {
    PixelRect bounds;
    for (const Spot point : points)
        bounds = bounds.united({static_cast<int>(point.y), static_cast<int>(point.x), 1, 1});
    return bounds.inset(-static_cast<int>(margin) - 2);
}

}  // namespace

Image makeImage(PixelSize size, Colour colour) {
    return {size, std::vector<Colour>(static_cast<std::size_t>(size.height) * size.width, colour)};
}

Colour mix(Colour from, Colour to, double share) {
    Colour mixed = 0;
    for (const int shift : {0, 8, 16}) {
        const double a = from >> shift & 0xFF;
        const double b = to >> shift & 0xFF;
        mixed |= static_cast<Colour>(a + (b - a) * share + kHalfPixel) << shift;
    }
    return mixed;
}

template <typename Coverage>
void Painter::paint(PixelRect area, Colour colour, Coverage coverageAt) {
    area = area.intersected(clip_);
    for (int y = area.top; y < area.bottom(); ++y) {
        Colour* pixels = row(y);
        for (int x = area.left; x < area.right(); ++x) {
            const double coverage = coverageAt(Spot{x + kHalfPixel, y + kHalfPixel});
            if (coverage > 0) pixels[x] = coverage >= 1 ? colour : mix(pixels[x], colour, coverage);
        }
    }
}

Painter Painter::clipped(PixelRect area) const {
    Painter narrower = *this;
    narrower.clip_ = clip_.intersected(area);
    return narrower;
}

void Painter::fill(PixelRect area, Colour colour, double opacity) {
    if (opacity < 1) return paint(area, colour, [opacity](Spot) { return opacity; });
    area = area.intersected(clip_);
    for (int y = area.top; y < area.bottom() && !area.empty(); ++y) std::fill_n(row(y) + area.left, area.width, colour);
}

void Painter::invert(PixelRect area) {
    area = area.intersected(clip_);
    for (int y = area.top; y < area.bottom(); ++y) {
        for (int x = area.left; x < area.right(); ++x) row(y)[x] ^= kAllChannels;
    }
}

void Painter::drawImage(const Image& picture, PixelPoint corner, int zoom) {
    const PixelRect area =
        clip_.intersected({corner.y, corner.x, picture.size.height * zoom, picture.size.width * zoom});
    for (int y = area.top; y < area.bottom() && !area.empty(); ++y) {
        const Colour* source =
            picture.pixels.data() + static_cast<std::size_t>((y - corner.y) / zoom) * picture.size.width;
        Colour* target = row(y);
        if (zoom == 1) {
            std::copy_n(source + (area.left - corner.x), area.width, target + area.left);
        } else {
            for (int x = area.left; x < area.right(); ++x) target[x] = source[(x - corner.x) / zoom];
        }
    }
}

void Painter::fillRounded(PixelRect area, double radius, Colour colour, double opacity) {
    paint(area, colour,
          [&](Spot at) { return std::min(coverageOfDistance(distanceToRounded(at, area, radius)), 1.0) * opacity; });
}

void Painter::drawPanel(PixelRect area, double radius, Colour face, Colour border) {
    fillRounded(area, radius, border);
    fillRounded(area.inset(1), std::max(radius - 1, 0.0), face);
}

void Painter::drawShadow(PixelRect area) {
    constexpr int kDrop = 3;
    constexpr double kBlur = kShadowReach - kDrop;
    constexpr double kDarkest = 0.3;
    area.top += kDrop;
    paint(area.inset(-kShadowReach), theme::kBlack, [&](Spot at) {
        const double nearness = std::clamp(1 - distanceToRounded(at, area, kBlur) / kBlur, 0.0, 1.0);
        return kDarkest * nearness * nearness * nearness;
    });
}

void Painter::strokeLines(std::span<const Spot> points, double width, Colour colour) {
    paint(boundsOf(points, width), colour,
          [&](Spot at) { return coverageOfDistance(distanceToLines(at, points) - width / 2); });
}

void Painter::fillPolygon(std::span<const Spot> corners, Colour colour) {
    paint(boundsOf(corners, 0), colour, [&](Spot at) {
        const double distance =
            std::min(distanceToLines(at, corners), distanceToSegment(at, corners.back(), corners.front()));
        return coverageOfDistance(isInside(at, corners) ? -distance : distance);
    });
}

void Painter::fillCircle(Spot centre, double radius, Colour colour) {
    paint(boundsOf({&centre, 1}, radius), colour,
          [&](Spot at) { return coverageOfDistance(std::hypot(at.x - centre.x, at.y - centre.y) - radius); });
}

void Painter::drawText(UiFont& font, PixelPoint corner, std::string_view text, Colour colour) {
    for (int pen = corner.x; !text.empty();) {
        const GlyphImage& glyph = font.glyph(takeCharacter(text));
        const PixelRect area{corner.y + font.ascent() - glyph.top, pen + glyph.left, glyph.height, glyph.width};
        paint(area, colour, [&](Spot at) {
            return glyph.coverage[(static_cast<int>(at.y) - area.top) * glyph.width + static_cast<int>(at.x) -
                                  area.left] /
                   kFullCoverage;
        });
        pen += glyph.advance;
    }
}

void Painter::drawLabel(UiFont& font, PixelRect area, const MenuLabel& label, Colour colour) {
    const int top = area.top + (area.height - font.lineHeight()) / 2;
    clipped(area).drawText(font, {top, area.left}, label.text, colour);
    if (label.accessKey == 0) return;
    const std::string_view text = label.text;
    const int width = font.width(text.substr(label.accessAt, utf8Length(text[label.accessAt])));
    clipped(area).fill({top + font.ascent() + 1, area.left + font.width(text.substr(0, label.accessAt)), 1, width},
                       colour);
}

}  // namespace tuvak::host
