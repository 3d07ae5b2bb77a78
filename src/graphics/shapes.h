#pragma once

#include <functional>

#include "runtime/geometry.h"

namespace tuvak::inline graphics {

using PlotPixel = std::function<void(PixelPoint)>;

/// The parts of an ellipse, to be or-ed together.
namespace quadrant {
constexpr unsigned kUpperRight = 0x01;
constexpr unsigned kUpperLeft = 0x02;
constexpr unsigned kLowerRight = 0x04;
constexpr unsigned kLowerLeft = 0x08;
constexpr unsigned kDroppedRight = 0x10;  ///< the lower half again, moved down: rounded boxes and cylinders
constexpr unsigned kDroppedLeft = 0x20;
constexpr unsigned kAll = 0x0F;
}  // namespace quadrant

/// Plots the outline of an ellipse with the given semi-axes.
void ellipsePlot(PixelPoint centre, PixelSize radii, const PlotPixel& plot, unsigned quadrants = quadrant::kAll,
                 int drop = 0);

/// Used by the drawing statements, which are not built yet.
/// Plots an arc from `start` around the centre, anticlockwise for a positive angle and for one turn at the most.
/// Further arcs lie side by side outside it, up to the thickness.
void plotArc(PixelPoint centre, PixelPoint start, int degrees, int thickness, const PlotPixel& plot);

/// Plots a line row by row, both ends included.
void linePlot(PixelPoint from, PixelPoint to, const PlotPixel& plot);

}  // namespace tuvak::inline graphics
