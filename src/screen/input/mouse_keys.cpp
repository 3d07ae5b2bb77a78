#include "screen/input/mouse_keys.h"

#include <span>

#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/process_state.h"

namespace tuvak::inline screen {
namespace {

// Each event adds five bits to the history: three for the direction of a move, then the right and the left button.
constexpr unsigned kLeft = 0x01;
constexpr unsigned kRight = 0x02;
constexpr unsigned kButtons = kLeft | kRight;
constexpr unsigned kDirections = 0x07;
constexpr int kDirectionShift = 2;
constexpr int kEventBits = 5;
constexpr unsigned kKeptAfterKey = 0x07;

constexpr unsigned before(unsigned buttons) { return buttons << kEventBits; }

struct Rule {
    unsigned mask;
    unsigned value;
    KeyCode key;
    bool needsMove = false;
};

constexpr unsigned kNowAndBefore = before(kButtons) | kButtons;

constexpr Rule kEnterEscapeRules[] = {
    {kNowAndBefore, before(kLeft), key::kEnter},
    {kNowAndBefore, before(kRight), key::kEscape},
};

constexpr Rule kButtonRules[] = {
    {before(kLeft) | kLeft, kLeft, key::kLeftPress},
    {before(kLeft) | kLeft, before(kLeft), key::kLeftRelease},
    {before(kRight) | kRight, kRight, key::kRightPress},
    {before(kRight) | kRight, before(kRight), key::kRightRelease},
    {kButtons, kLeft, key::kLeftDrag, true},
    {kButtons, kRight, key::kRightDrag, true},
};

constexpr std::array<Rule, 5> oneButtonRules(unsigned first, unsigned second) {
    return {{{kNowAndBefore, before(first), key::kLeftRelease},
             {kNowAndBefore, first, key::kLeftPress},
             {kButtons, first, key::kLeftDrag, true},
             {kNowAndBefore, before(second), key::kRightRelease},
             {kNowAndBefore, second, key::kRightPress}}};
}
constexpr auto kLeftButtonRules = oneButtonRules(kLeft, kRight);
constexpr auto kRightButtonRules = oneButtonRules(kRight, kLeft);

std::span<const Rule> rulesOf(MouseKeyMode mode, const InputSettings& input) {
    switch (mode) {
        case MouseKeyMode::EnterEscape: return input.mouseCursorOnly ? std::span<const Rule>() : kEnterEscapeRules;
        case MouseKeyMode::Buttons:
        case MouseKeyMode::ButtonsToo: return kButtonRules;
        case MouseKeyMode::LeftButton: return kLeftButtonRules;
        case MouseKeyMode::RightButton: return kRightButtonRules;
        default: return {};
    }
}

}  // namespace

struct MouseHistory {
    unsigned history = 0;
};

namespace {

MouseHistory& mouseHistory() { return screenProcess().mouseHistory.get(); }

KeyCode keyOfHistory(bool moved, const InputSettings& input) {
    for (const Rule& rule : rulesOf(inputState().mouseKeyMode, input)) {
        if ((mouseHistory().history & rule.mask) == rule.value && (moved || !rule.needsMove)) return rule.key;
    }
    const MouseState& mouse = mouseState();
    if (mouse.middle != mouse.previous.middle && !runState().policy.keys.ownsMiddleButton) {
        return mouse.middle ? key::kMiddlePress : key::kMiddleRelease;
    }
    return (mouse.left ? key::kLeftHeld : 0) | (mouse.right ? key::kRightHeld : 0);
}

}  // namespace

KeyCode nextMouseEvent(const InputSettings& input) {
    if (!input.mouse) {
        mouseButtonEvent();
        return key::kNone;
    }
    const int event = translateMouseInput(input);
    if (event < mouse_event::kButtons || event > mouse_event::kMovedDown) return event;

    const unsigned direction = event & kDirections;
    const unsigned buttons = (mouseState().left ? kLeft : 0) | (mouseState().right ? kRight : 0);
    mouseHistory().history = mouseHistory().history << kEventBits | direction << kDirectionShift | buttons;
    return key::kMouseFlag | keyOfHistory(direction != 0, input);
}

void shortenMouseHistory() { mouseHistory().history &= kKeptAfterKey; }

void forgetMouseHistory() {
    mouseHistory().history = 0;
    mouseState().previous.left = false;
}

}  // namespace tuvak::inline screen
