/*
 * Turns ellipses, arcs and lines into single pixels and hands each one to the caller's plot
 * function, which alone decides what a pixel does. Points are given row first and rows grow
 * downwards, so a negative row offset lies above the centre. The ellipse and the line step in
 * whole numbers with a running error, while the arc samples sine and cosine. The ellipse and the
 * arc may plot a pixel twice, as where mirrored parts meet on an axis.
 */
#include "graphics/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace tuvak::inline graphics {

void ellipsePlot(PixelPoint centre, PixelSize radii, const PlotPixel& plot, unsigned quadrants, int drop) {
    int x = 0;
    int y = radii.height;
    const auto mirror = [&] {
        if (quadrants & quadrant::kUpperRight) plot(centre + PixelPoint{-y, x});
        if (quadrants & quadrant::kUpperLeft) plot(centre + PixelPoint{-y, -x});
        if (quadrants & quadrant::kLowerRight) plot(centre + PixelPoint{y, x});
        if (quadrants & quadrant::kLowerLeft) plot(centre + PixelPoint{y, -x});
        if (quadrants & quadrant::kDroppedRight) plot(centre + PixelPoint{y + drop, x});
        if (quadrants & quadrant::kDroppedLeft) plot(centre + PixelPoint{y + drop, -x});
    };

    const std::int64_t a2 = std::int64_t{radii.width} * radii.width;
    const std::int64_t b2 = std::int64_t{radii.height} * radii.height;
    std::int64_t dx = 0;
    std::int64_t dy = 2 * a2 * y;
    // Positive when the midpoint between the two candidate rows lies outside the outline; y then
    // moves inwards. Radii of 2 by 2 start at 1 - 8 + 4 = -3 and give, as x and y, (0,2), (1,2),
    // (1,1), (2,1), (2,0).
    std::int64_t decision = a2 / 4 - a2 * y + b2;

    // Where the outline is flatter than a diagonal, each step goes one column on.
    for (; dx < dy; ++x) {
        mirror();
        if (decision > 0) {
            --y;
            // Plotted again after the row step, so that the outline has no purely diagonal joins.
            mirror();
            dy -= 2 * a2;
            decision -= dy;
        }
        decision += dx + 3 * b2;
        dx += 2 * b2;
    }
    // From there on, one row.
    std::int64_t change = (3 * (a2 - b2) / 2 - dy - dx) / 2;
    // The first change converts the decision about the next column into one about the next row.
    for (; y >= 0; --y) {
        decision += change;
        mirror();
        if (decision < 0) {
            ++x;
            mirror();
            dx += 2 * b2;
            decision += dx;
        }
        dy -= 2 * a2;
        change = a2 - dy;
    }
    // A flat ellipse reaches its last row before its ends.
    for (y = 0; x < radii.width;) {
        ++x;
        mirror();
    }
}

void plotArc(PixelPoint centre, PixelPoint start, int degrees, int thickness, const PlotPixel& plot) {
    constexpr int kFullTurn = 360;
    constexpr double kStepsPerPixel = 2;
    if (degrees == 0) return;
    const PixelPoint arm = start - centre;
    // The row is negated because rows grow downwards; positive angles then turn anticlockwise.
    const double first = std::atan2(-arm.row, arm.column);
    const double sweep = 2 * std::numbers::pi * std::clamp(degrees, -kFullTurn, kFullTurn) / kFullTurn;
    for (int ring = 0; ring < std::max(thickness, 1); ++ring) {
        const double radius = std::hypot(arm.row, arm.column) + ring;
        const int steps = 1 + static_cast<int>(std::abs(sweep) * radius * kStepsPerPixel);
        PixelPoint last;
        for (int step = 0; step <= steps; ++step) {
            const double angle = first + sweep * step / steps;
            const PixelPoint point = centre + PixelPoint{static_cast<int>(std::lround(-radius * std::sin(angle))),
                                                         static_cast<int>(std::lround(radius * std::cos(angle)))};
            // The exchange must come first: it records the point even at step 0, which is plotted
            // whatever `last` held.
            if (std::exchange(last, point) != point || step == 0) plot(point);
        }
    }
}

void linePlot(PixelPoint from, PixelPoint to, const PlotPixel& plot) {
    if (to.row < from.row) std::swap(from, to);
    const int rows = to.row - from.row;
    const int columns = std::abs(to.column - from.column);
    const int step = to.column < from.column ? -1 : 1;
    // With one row, 1 instead of 0 keeps the last column for the lower row: (0,0) to (1,3) plots
    // columns 0 to 2 above, then 2 and 3 below.
    const int tolerance = rows == 1 ? 1 : rows / 2;

    PixelPoint point = from;
    plot(point);
    for (std::int64_t error = 0; point.row < to.row;) {
        for (error += columns; error > tolerance && point.column != to.column; error -= rows) {
            point.column += step;
            plot(point);
        }
        ++point.row;
        plot(point);
    }
    while (point.column != to.column) {
        point.column += step;
        plot(point);
    }
}

}  // namespace tuvak::inline graphics
