#pragma once

#include "runtime/geometry.h"
#include "runtime/settings.h"
#include "screen/keys.h"

namespace tuvak::inline screen {

struct MouseReading {
    Point position;
    bool left = false;
    bool right = false;
    bool middle = false;

    bool operator==(const MouseReading&) const = default;
    [[nodiscard]] bool anyButton() const { return left || right || middle; }
};

/// The mouse as the last two calls of `mouseButtonEvent` found it.
struct MouseState : MouseReading {
    MouseReading previous;
};
MouseState& mouseState();

/// Reads the mouse into `mouseState`. Presses and releases are queued, so that none is missed: one call takes one.
void mouseButtonEvent();

/// Moves the pointer.
void mousePositionEvent(Point position);

/// The buttons that are down now: 1 left, 2 right, 4 middle.
int mouseButtons();

/// Shapes of the pointer. Only the remainder modulo 100 of a shape number chooses the shape.
namespace pointer_shape {
constexpr int kArrow = 0;
constexpr int kMove = 1;
constexpr int kCopy = 2;
constexpr int kWait = 3;
constexpr int kHand = 4;
constexpr int kHidden = 5;
constexpr int kWestEast = 6;
constexpr int kCross = 7;
constexpr int kNorthEastSouthWest = 8;
constexpr int kNorthWestSouthEast = 9;
constexpr int kNorthSouth = 10;
constexpr int kStretch = 11;
constexpr int kColumnWidth = 12;
}  // namespace pointer_shape
void setMouseCursor(int shape);
/// The number last given to `setMouseCursor`.
int mouseCursorShape();

/// The text window under the pointer (0 for none) and the pointer's cell, counted from 1.
struct MouseCell {
    int window = 0;
    CellPoint cell;
};
enum class MouseOrigin { Screen, Window };
MouseCell mouseToCell(MouseOrigin origin);

/// What `translateMouseInput` reports besides 0, a cursor key and `key::kDoubleClick`.
namespace mouse_event {
constexpr int kButtons = 8;
constexpr int kMovedRight = 9;
constexpr int kMovedLeft = 10;
constexpr int kMovedUp = 11;
constexpr int kMovedDown = 12;
}  // namespace mouse_event

/// Reads the mouse and does what it asks for: works scroll bars, buttons and separators, moves windows. What is
/// left over is returned. It may also leave a key as the pending event. The poll calls it.
int translateMouseInput(const InputSettings& input);

/// While true, the mouse cannot move text windows.
bool& windowsPinned();

}  // namespace tuvak::inline screen
