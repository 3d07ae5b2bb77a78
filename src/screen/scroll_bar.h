#pragma once

#include <chrono>

#include "runtime/geometry.h"

namespace tuvak::inline screen {

/// The mouse at one moment, in tenths of a pixel.
struct PointerState {
    Point position;
    bool buttonDown = false;
    std::chrono::steady_clock::time_point time = std::chrono::steady_clock::now();
};

enum class Orientation { Vertical, Horizontal };

struct ScrollRange {
    int visible = 1;   ///< rows or columns in view
    int position = 1;  ///< from 1 to `count`
    int count = 1;
    int total = 0;  ///< when given, the thumb stands for `total - count` of it
};

/// What the mouse does to a scroll bar.
enum class ScrollAction {
    Outside,  ///< no button is down on it
    Nothing,  ///< an arrow waits for its next repeat, or the thumb has not moved
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    Moved,  ///< see `ScrollBar::range.position`
};

/// Two arrow buttons, a track and a thumb in the current text window. Measures are tenths of a pixel.
struct ScrollBar {
    enum class Grip { None, FirstArrow, SecondArrow, Thumb };

    Orientation orientation = Orientation::Vertical;
    Rect area;
    ScrollRange range;
    bool pagesOnTrack = false;  ///< a press on the track turns a page; otherwise the thumb jumps there

    int buttonSize = 0;
    int thumbLength = 0;
    int thumbOffset = 0;
    Grip grip = Grip::None;
    int dragOffset = 0;
    std::chrono::steady_clock::time_point nextRepeat;
};

/// Used by the choice lists.
/// Draws a bar along the right or the bottom edge of the current window, whose edges give way to it.
ScrollBar scrollBarCreate(Orientation orientation, int thickness, ScrollRange range);
/// Draws a bar over an area.
ScrollBar scrollBarInit(Orientation orientation, Rect area, ScrollRange range);

/// Moves the thumb to a position.
void listScrollThumb(ScrollBar& bar, int position);

/// To be called for as long as a button is down, and once more when it is released.
ScrollAction scrollBarHitTest(ScrollBar& bar, const PointerState& pointer);

}  // namespace tuvak::inline screen
