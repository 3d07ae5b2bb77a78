#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/input_events.h"

/// The text that stands for the user when there is no display: characters type themselves, and a name in braces is
/// a special key or an action of the mouse. docs/reference/keyboard.md describes it.
namespace tuvak::host {

namespace script {

struct Character {
    char32_t value = 0;
};
struct Keystroke {
    KeyEvent event;
    int count = 1;
};
enum class Gesture { Click, RightClick, MiddleClick, DoubleClick, Press, Move, Release, Drop };
struct Mouse {
    Gesture gesture = Gesture::Click;
    std::optional<PixelPoint> cell;  ///< counted from 1; where the pointer is when absent
};
struct Wheel {
    bool up = false;
};
struct MenuChoice {
    std::string item;
};
struct Idle {
    std::chrono::milliseconds duration{};
};
struct CloseWindow {};
struct ShowScreen {};

using Step = std::variant<Character, Keystroke, Mouse, Wheel, MenuChoice, Idle, CloseWindow, ShowScreen>;

}  // namespace script

class KeyScript {
public:
    void append(std::string_view bytes) { text_ += bytes; }
    /// No more will be appended.
    void finish() { finished_ = true; }
    [[nodiscard]] bool usedUp() const { return finished_ && read_ == text_.size() && !repeated_; }

    /// The next step, a repeated key being one step each time; nothing while more text is needed.
    [[nodiscard]] std::optional<script::Step> next();
    /// The step that `next` would give, which stays to be taken.
    [[nodiscard]] std::optional<script::Step> peek() const {
        KeyScript copy = *this;
        return copy.next();
    }

private:
    [[nodiscard]] std::optional<script::Step> readStep(std::string_view& rest) const;

    std::string text_;
    std::size_t read_ = 0;
    bool finished_ = false;
    bool afterReturn_ = false;
    std::optional<script::Keystroke> repeated_;
};

}  // namespace tuvak::host
