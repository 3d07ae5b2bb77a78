#pragma once

#include <algorithm>

namespace tuvak::inline runtime {

/// Units of the screen. Rows come first everywhere: a position is (row, column) and a size (height, width).
namespace unit {
struct Tenth;  ///< a tenth of a pixel, the measure of the text screen
struct Pixel;
struct Cell;
}  // namespace unit

constexpr int kTenthsPerPixel = 10;

template <typename Unit>
struct BasicPoint {
    int row = 0;
    int column = 0;

    friend constexpr bool operator==(BasicPoint, BasicPoint) = default;
    friend constexpr BasicPoint operator+(BasicPoint a, BasicPoint b) { return {a.row + b.row, a.column + b.column}; }
    friend constexpr BasicPoint operator-(BasicPoint a, BasicPoint b) { return {a.row - b.row, a.column - b.column}; }
};

template <typename Unit>
struct BasicSize {
    int height = 0;
    int width = 0;

    friend constexpr bool operator==(BasicSize, BasicSize) = default;
};

/// A rectangle by its top left corner and its size. `bottom()` and `right()` lie just outside it.
template <typename Unit>
struct BasicRect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    static constexpr BasicRect at(BasicPoint<Unit> corner, BasicSize<Unit> size) {
        return {corner.row, corner.column, size.height, size.width};
    }
    static constexpr BasicRect fromEdges(int top, int left, int bottom, int right) {
        return {top, left, bottom - top, right - left};
    }

    constexpr int bottom() const { return top + height; }
    constexpr int right() const { return left + width; }
    constexpr BasicPoint<Unit> corner() const { return {top, left}; }
    constexpr BasicSize<Unit> size() const { return {height, width}; }
    [[nodiscard]] constexpr bool empty() const { return height <= 0 || width <= 0; }

    [[nodiscard]] constexpr bool contains(BasicPoint<Unit> point) const {
        return point.row >= top && point.row < bottom() && point.column >= left && point.column < right();
    }

    /// The common part; empty when there is none.
    constexpr BasicRect intersected(const BasicRect& other) const {
        const BasicRect common = fromEdges(std::max(top, other.top), std::max(left, other.left),
                                           std::min(bottom(), other.bottom()), std::min(right(), other.right()));
        return common.empty() ? BasicRect{} : common;
    }

    /// The smallest rectangle that holds both. An empty one counts for nothing.
    constexpr BasicRect united(const BasicRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return fromEdges(std::min(top, other.top), std::min(left, other.left), std::max(bottom(), other.bottom()),
                         std::max(right(), other.right()));
    }

    constexpr BasicRect moved(BasicPoint<Unit> by) const { return {top + by.row, left + by.column, height, width}; }

    friend constexpr bool operator==(const BasicRect&, const BasicRect&) = default;
};

using Point = BasicPoint<unit::Tenth>;
using Size = BasicSize<unit::Tenth>;
using Rect = BasicRect<unit::Tenth>;

using PixelPoint = BasicPoint<unit::Pixel>;
using PixelSize = BasicSize<unit::Pixel>;
using PixelRect = BasicRect<unit::Pixel>;

using CellPoint = BasicPoint<unit::Cell>;
using CellSize = BasicSize<unit::Cell>;
using CellRect = BasicRect<unit::Cell>;

}  // namespace tuvak::inline runtime
