#pragma once

#include <algorithm>
#include <cstdint>

/// What the user does, as the display reports it.
namespace tuvak::host {

struct PixelPoint {
    int y = 0;
    int x = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int height = 0;
    int width = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    static PixelRect of(PixelSize size) { return {0, 0, size.height, size.width}; }

    bool operator==(const PixelRect&) const = default;
    [[nodiscard]] int bottom() const { return top + height; }
    [[nodiscard]] int right() const { return left + width; }
    [[nodiscard]] bool empty() const { return height <= 0 || width <= 0; }
    [[nodiscard]] bool contains(PixelPoint point) const {
        return point.y >= top && point.y < bottom() && point.x >= left && point.x < right();
    }
    [[nodiscard]] PixelRect inset(int margin) const {
        return {top + margin, left + margin, height - 2 * margin, width - 2 * margin};
    }
    [[nodiscard]] PixelRect intersected(PixelRect other) const {
        const int y = std::max(top, other.top);
        const int x = std::max(left, other.left);
        return {y, x, std::min(bottom(), other.bottom()) - y, std::min(right(), other.right()) - x};
    }
    /// An empty rectangle counts for nothing.
    [[nodiscard]] PixelRect united(PixelRect other) const {
        if (empty() || other.empty()) return empty() ? other : *this;
        const int y = std::min(top, other.top);
        const int x = std::min(left, other.left);
        return {y, x, std::max(bottom(), other.bottom()) - y, std::max(right(), other.right()) - x};
    }
};

/// Windows are numbered by the caller.
using WindowId = int;
constexpr WindowId kMainWindow = 0;

enum class Key : std::uint8_t {
    None,
    Character,  ///< a key of the main block; `KeyEvent::character` says which
    Escape,
    Tab,
    Backspace,
    Enter,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    Pause,
    PrintScreen,
    ScrollLock,
    Function,  ///< `KeyEvent::number` is 1 to 12
    Keypad,    ///< `KeyEvent::character` is a digit or one of "/*+-."
    Shift,
    Control,
    Alt,
};

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool numLock = false;
    bool capsLock = false;
    bool operator==(const Modifiers&) const = default;
};

struct KeyEvent {
    Key key = Key::None;
    char character = 0;  ///< the key's unshifted ASCII character, letters in lower case
    int number = 0;
    Modifiers modifiers;  ///< as they are after the event
    bool pressed = true;
};

struct PointerEvent {
    WindowId window = kMainWindow;
    PixelPoint position;  ///< in the window's bitmap
    bool left = false;
    bool right = false;
    bool middle = false;
};

/// Receives the events, on whichever thread the display reads them. No call may block.
class InputSink {
public:
    virtual ~InputSink() = default;

    /// A key went down or up. A key of the main block that types a character is reported by `onText` instead.
    virtual void onKey(const KeyEvent& event) = 0;
    virtual void onText(char32_t character) = 0;
    virtual void onPointer(const PointerEvent& event) = 0;
    virtual void onWheel(bool up) = 0;
    /// Files were dropped on a window, at the event's position.
    virtual void onDrop(const PointerEvent& event) = 0;
    /// An item of the menu bar was chosen.
    virtual void onCommand(int command) = 0;
    /// The user pressed a window's close button.
    virtual void onCloseRequest(WindowId window) = 0;
    /// The system wants the process to end.
    virtual void onTerminate() = 0;
    /// A key script asks for the screen's text. Called on the thread that waits for input.
    virtual void onScreenTextRequest() = 0;
    /// The key of `Display::setSystemHotKey` was pressed.
    virtual void onHotKey() {}
};

}  // namespace tuvak::host
