#include "screen/mouse.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "host/display.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/button_bar.h"
#include "screen/buttons.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/process_state.h"
#include "screen/sub_windows.h"
#include "screen/virtual_area.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kShapeModulus = 100;
/// A drag with the middle button gives a cursor key for each such share of the desktop's size, counted in tenths.
constexpr int kDragStepsDown = 200;
constexpr int kDragStepsAcross = 400;

}  // namespace

struct Pointer {
    MouseState state;
    MouseReading reported;                ///< what `translateMouseInput` told last
    std::optional<MouseReading> putBack;  ///< a reading that the next `mouseButtonEvent` takes first
    Point middleOrigin;
    int shape = pointer_shape::kArrow;
    bool windowsPinned = false;
};

namespace {

Pointer& pointer() { return screenProcess().pointer.get(); }

[[nodiscard]] bool leftWasPressed() { return pointer().state.left && !pointer().state.previous.left; }

KeyCode middleDragKey() {
    const MouseState& mouse = pointer().state;
    if (!mouse.middle || !mouse.previous.middle) {
        pointer().middleOrigin = mouse.position;
        return key::kNone;
    }
    if (!runState().policy.editor.middleDragMovesCursor && inputState().listMode == ListMode::None) return key::kNone;
    const host::PixelSize desktop = host::display().desktopSize();
    const Point moved = mouse.position - pointer().middleOrigin;
    const int down = moved.row / std::max(desktop.height / kDragStepsDown, 1);
    const int right = moved.column / std::max(desktop.width / kDragStepsAcross, 1);
    if (down == 0 && right == 0) return key::kNone;
    mousePositionEvent(pointer().middleOrigin);
    if (std::abs(down) > std::abs(right)) return down < 0 ? key::kUp : key::kDown;
    return right < 0 ? key::kLeft : key::kRight;
}

[[nodiscard]] bool workScrollBars() {
    const auto work = [] { return scrollVirtualAreaByMouse({pointer().state.position, pointer().state.left}); };
    if (!leftWasPressed() || !currentTextWindow().virtualArea || !work()) return false;
    while (pointer().state.left) {
        followPointer();
        work();
    }
    return true;
}

/// The close button gives Esc, the one beside it Enter.
[[nodiscard]] bool pressTitleButton() {
    if (!leftWasPressed()) return false;
    Rect button = closeButtonRect();
    KeyCode code = key::kEscape;
    if (currentTextWindow().frame.titleButtons > 1 && !button.contains(pointer().state.position)) {
        button.left -= button.width;
        code = key::kEnter;
    }
    if (!button.contains(pointer().state.position)) return false;
    const OutsideVirtualArea frame;
    drawButtonFrame(button, ButtonStyle::Pressed);
    waitWhileBusy();
    drawButtonFrame(button, ButtonStyle::Raised);
    inputState().pendingEvent = code;
    return true;
}

/// The window whose top side lies under the pointer, if the user may move it.
std::optional<int> windowGrabbed() {
    if (!leftWasPressed() || pointer().windowsPinned || currentTextWindowIndex() <= kBaseWindow) return std::nullopt;
    const int index = textWindowAt(pointer().state.position);
    const TextWindow& window = textWindow(index);
    const int textTop = window.split.parts.empty() ? window.edges.top : window.split.parts.front().edges.top;
    const bool movable = index > kBaseWindow && window.owner.role == ChildRole::None && window.cover.keeps;
    return movable && pointer().state.position.row < textTop ? std::optional(index) : std::nullopt;
}

[[nodiscard]] bool dragWindow() {
    const auto index = windowGrabbed();
    if (!index) return false;
    const TextWindow& window = textWindow(*index);
    const std::vector<int>& order = textWindows().displayOrder;
    const std::vector<int> above(std::ranges::find(order, *index) + 1, order.end());
    const OnExit restoreOrder([&above, current = currentTextWindowIndex()] {
        std::ranges::for_each(above, raiseTextWindow);
        selectTextWindow(current);
    });

    const Size screen = currentWindowRecord().screenSize;
    const Size shadow = window.frame.shadow ? shadowSize() : Size{};
    const Point last{screen.height - window.outer.height - shadow.height,
                     screen.width - window.outer.width - shadow.width};
    const Point grip = pointer().state.position - window.outer.corner();
    const Point step = screenState().graphicScreen ? Point{kTenthsPerPixel, kTenthsPerPixel}
                                                   : Point{screenState().cell.height, screenState().cell.width};
    const auto fit = [](int wanted, int highest, int unit) {
        return std::max(std::min(wanted + unit / 2, highest), 0) / unit * unit;
    };
    raiseTextWindow(*index);
    while (pointer().state.left) {
        followPointer();
        const Point wanted = pointer().state.position - grip;
        const Point corner{fit(wanted.row, last.row, step.row), fit(wanted.column, last.column, step.column)};
        if (corner == window.outer.corner()) continue;
        const ScreenUpdate update;
        moveTextWindow(corner);
    }
    return true;
}

/// Whether the left button gets into that state within the time of a double click.
[[nodiscard]] bool leftButtonBecomes(bool down, int ticks) {
    const auto deadline = Clock::now() + ticks * kTick;
    while (pointer().state.left != down) {
        if (!inputQueue().hasPointerEvents()) {
            const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
            if (left <= milliseconds::zero()) return false;
            sleepUntilEvent(left, KeyIntake::LeaveKeys);
        }
        mouseButtonEvent();
    }
    return true;
}

/// A single click is reported late, as its press now and its release with the next reading.
[[nodiscard]] bool isDoubleClick(int ticks) {
    if (ticks <= 0 || !leftWasPressed()) return false;
    const MouseState press = pointer().state;
    if (!leftButtonBecomes(false, ticks)) return false;
    if (leftButtonBecomes(true, ticks)) return leftButtonBecomes(false, ticks);
    pointer().putBack = pointer().state;
    pointer().state = press;
    inputQueue().onPointer(inputQueue().latestPointer());
    return false;
}

int reportChange() {
    MouseReading now = pointer().state;
    const MouseReading before = pointer().reported;
    if (inputState().mouseKeyMode == MouseKeyMode::EnterEscape) now.position = before.position;
    pointer().reported = pointer().state;
    if (now == before) return 0;
    const Point moved = now.position - before.position;
    if (moved.column != 0) return moved.column > 0 ? mouse_event::kMovedRight : mouse_event::kMovedLeft;
    if (moved.row != 0) return moved.row < 0 ? mouse_event::kMovedUp : mouse_event::kMovedDown;
    return mouse_event::kButtons;
}

}  // namespace

MouseState& mouseState() { return pointer().state; }

bool& windowsPinned() { return pointer().windowsPinned; }

void mouseButtonEvent() {
    MouseState& mouse = pointer().state;
    MouseReading& reading = mouse;
    mouse.previous = reading;
    if (pointer().putBack) {
        reading = *std::exchange(pointer().putBack, std::nullopt);
    } else if (const auto event = inputQueue().takePointer()) {
        // Only the window that the program draws in has a mouse.
        const bool here = event->window == currentWindowRecord().number;
        if (here) reading.position = toTenths(PixelPoint{event->position.y, event->position.x});
        reading.left = here && event->left;
        reading.right = here && event->right;
        reading.middle = here && event->middle;
    }
}

void mousePositionEvent(Point position) {
    pointer().state.position = pointer().reported.position = position;
    const PixelPoint pixel = toPixels(position);
    host::display().movePointer(currentWindowRecord().number, {pixel.row, pixel.column});
}

int mouseButtons() {
    const host::PointerEvent now = inputQueue().latestPointer();
    return (now.left ? 1 : 0) | (now.right ? 2 : 0) | (now.middle ? 4 : 0);
}

void setMouseCursor(int shape) {
    using enum host::PointerShape;
    constexpr host::PointerShape kShapes[] = {
        Arrow,      Move, Arrow,   Wait, Hand, Hidden, WestEast, Cross, NorthEastSouthWest, NorthWestSouthEast,
        NorthSouth, Move, WestEast};
    if (!threadHasInput() || std::exchange(pointer().shape, shape) == shape) return;
    const auto index = static_cast<std::size_t>(shape % kShapeModulus);
    host::display().setPointerShape(currentWindowRecord().number, index < std::size(kShapes) ? kShapes[index] : Arrow);
}

int mouseCursorShape() { return pointer().shape; }

MouseCell mouseToCell(MouseOrigin origin) {
    const int index = textWindowAt(pointer().state.position);
    const TextWindow& window = textWindow(index);
    const bool inWindow = origin == MouseOrigin::Window;
    const CellMetrics cell = inWindow ? window.cell : screenState().cell;
    const Point offset = pointer().state.position - (inWindow ? window.edges.rect().corner() : Point{});
    const auto ordinal = [](int distance, int size) { return distance < 0 ? 0 : distance / size + 1; };
    return {index, {ordinal(offset.row, cell.height), ordinal(offset.column, cell.width)}};
}

int translateMouseInput(const InputSettings& input) {
    mouseButtonEvent();
    if (const KeyCode code = middleDragKey()) return inputState().pendingEvent = code;
    const bool used = subWindowMouse() || workScrollBars() || buttonBarMouse() || pressTitleButton() || dragWindow();
    if (!used && !isDoubleClick(input.doubleClickTicks)) return reportChange();
    pointer().reported = pointer().state;
    return used ? 0 : key::kDoubleClick;
}

}  // namespace tuvak::inline screen
