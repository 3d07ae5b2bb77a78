#include "screen/input/polling.h"

#include <algorithm>
#include <deque>
#include <map>
#include <thread>
#include <utility>

#include "host/display.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/button_bar.h"
#include "screen/console.h"
#include "screen/cursor.h"
#include "screen/hint_box.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/mouse_keys.h"
#include "screen/mouse.h"
#include "screen/shell/commands.h"
#include "screen/thread_state.h"
#include "screen/window_menu.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Clock = std::chrono::steady_clock;
using Origin = QueuedKey::Origin;
using std::chrono::milliseconds;

/// How often things are looked at that change by time alone: a held button, a hint, another thread's turn.
constexpr milliseconds kRepeatInterval{50};
constexpr KeyCode kFirstButtonEvent = 512;
constexpr KeyCode kEditorWheelUp = 256;
constexpr KeyCode kBrowserWheelUp = 258;

}  // namespace

/// Keys that come before the keyboard's, for each thread that reads keys.
struct KeySources {
    std::deque<KeyCode> pending;
    std::deque<KeyCode> sequence;
    std::vector<KeyCode> replay;
    std::map<KeyCode, std::vector<KeyCode>> assignments;
    int lastModifiers = 0;
};

namespace {

KeySources& keySources() { return screenThread().keySources.get(); }

/// A character of the code page as its byte; any other as itself, for a caller that can take it.
/// In the Cyrillic mode the keys of the Latin letters type the Cyrillic ones, on the Russian layout.
KeyCode typedCharacter(KeyCode unicode) {
    constexpr int kRussianLayout = 0;
    if (nationalMode() != NationalMode::Cyrillic) return unicode;
    return cyrillicKeyChar(kRussianLayout, static_cast<char16_t>(unicode));
}

KeyCode codeOfCharacter(KeyCode unicode, bool keepWide) {
    if (const auto byte = unicodeToByte(static_cast<char16_t>(unicode))) return static_cast<unsigned char>(*byte);
    inputState().lastKeyIsWide = keepWide;
    return keepWide ? unicode : key::kNone;
}

KeyCode takeListedKey(std::deque<KeyCode>& list) {
    const KeyCode code = list.front();
    list.pop_front();
    return code > key::kWideOffset ? codeOfCharacter(code - key::kWideOffset, true) : code;
}

KeyCode takeWheelKey() {
    const auto up = inputQueue().takeWheel();
    if (!up) return key::kNone;
    if (runState().policy.editor.wheelScrollsText) return kEditorWheelUp + !*up;
    if (inputState().activity == ScreenActivity::Browser) return kBrowserWheelUp + !*up;
    return *up ? key::kUp : key::kDown;
}

/// In the utilities that edit text, Ctrl+C copies.
KeyCode serveBreakKey(const RunSettings& run) {
    const bool inHelp = inputState().activity == ScreenActivity::Help;
    if (!run.breakAllowed && !inHelp) return key::kBreak;
    if (runState().policy.keys.breakKeyCopies) return key::kCopy;
    if (inHelp) return key::kBreak;
    runBreakHandler(key::kBreak);
    return key::kNone;
}

KeyCode keypadOperator(KeyCode code) {
    if (!inputState().keypadOperators || inputState().activity != ScreenActivity::Program) return code;
    if (code == '*') return key::kKeypadTimes;
    if (code == '+') return key::kKeypadPlus;
    return code == '-' && !runState().policy.keys.keypadMinusIsText ? key::kKeypadMinus : code;
}

KeyCode shiftedPagingKey(KeyCode code) {
    switch (code) {
        case key::kPageUp: return key::kShiftPageUp;
        case key::kPageDown: return key::kShiftPageDown;
        case key::kInsert: return key::kShiftInsert;
        case key::kHome: return key::kShiftHome;
        case key::kEnd: return key::kShiftEnd;
        default: return code;
    }
}

/// Starts the sequence assigned to a key, if any. The keypad's characters are spared, except a "*" that gives Esc.
KeyCode applyAssignment(KeyCode code, Origin origin) {
    const auto found = keySources().assignments.find(code);
    if (found == keySources().assignments.end() || origin == Origin::Composed) return code;
    const std::vector<KeyCode>& sequence = found->second;
    if (origin == Origin::Keypad && code < key::kExtended && (code != '*' || sequence.front() != key::kEscape)) {
        return code;
    }
    keySources().sequence.assign(sequence.begin(), sequence.end());
    inputState().lastKeyFromMacro = true;
    return takeListedKey(keySources().sequence);
}

KeyCode takeTypedKey(const Settings& current) {
    const auto typed = inputQueue().takeKey();
    const InputSettings& input = current.input;
    if (!typed || !input.key) return key::kNone;
    InputState& state = inputState();
    KeyCode code = typed->code;
    if (typed->origin == Origin::Text) {
        code = codeOfCharacter(typedCharacter(code), state.editingText);
        if (state.lastKeyIsWide) return code;
    }
    if (code == key::kBreak) return serveBreakKey(current.run);
    if (code == key::control('z') && input.controlZ && !runState().policy.editor.ownsControlZ) {
        throw Abort{RunStatus::EditorExit};
    }
    state.lastKeyFromKeypad = typed->origin == Origin::Keypad;
    if (state.lastKeyFromKeypad) code = keypadOperator(code);
    if (typed->shift && runState().policy.keys.shiftedPagingKeys) code = shiftedPagingKey(code);
    return applyAssignment(code, typed->origin);
}

KeyCode nextEvent(const Settings& current) {
    InputState& state = inputState();
    state.lastKeyIsWide = state.lastKeyFromKeypad = state.lastKeyFromMacro = false;
    if (!keySources().pending.empty()) return takeListedKey(keySources().pending);
    if (!keySources().sequence.empty()) return state.lastKeyFromMacro = true, takeListedKey(keySources().sequence);
    while (inputQueue().peekKey()) {
        if (const KeyCode code = takeTypedKey(current)) {
            shortenMouseHistory();
            return code;
        }
    }
    if (const KeyCode code = takeWheelKey()) return code;
    return nextMouseEvent(current.input);
}

KeyCode modifierChange() {
    constexpr std::pair<int, KeyCode> kChanges[] = {{modifier::kControl, key::kControlPressed},
                                                    {modifier::kAlt, key::kAltPressed},
                                                    {modifier::kShift, key::kShiftPressed}};
    const int now = keyModifiers();
    const int changed = now ^ std::exchange(keySources().lastModifiers, now);
    for (const auto& [bit, pressed] : kChanges) {
        if (changed & bit) return now & bit ? pressed : pressed + 1;
    }
    return key::kNone;
}

/// Takes the pending event away when it is meant for the window or for a button.
void serveSpecialEvent() {
    InputState& state = inputState();
    if (const KeyCode change = modifierChange()) pressButtonByKey(change);
    if (state.pendingEvent == key::kNone || state.lastKeyIsWide) return;
    const KeyCode code = takePendingEvent();
    if (!runKeyRequest(code) && !(code < kFirstButtonEvent && pressButtonByKey(code))) state.pendingEvent = code;
}

milliseconds timeLeft(Clock::time_point deadline) {
    return std::max(std::chrono::ceil<milliseconds>(deadline - Clock::now()), milliseconds::zero());
}

[[noreturn]] void endWithTheInput() {
    requestShutdown();
    throw Abort{RunStatus::InputEnded};
}

}  // namespace

InputState& inputState() { return screenThread().input.get(); }

KeyCode takePendingEvent() { return std::exchange(inputState().pendingEvent, key::kNone); }

bool inputIsWaiting() {
    return threadHasInput() &&
           (inputQueue().hasInput() || !keySources().pending.empty() || !keySources().sequence.empty());
}

KeyCode pollWindowEvents() {
    if (attentionNeeded()) serveRequests();
    if (!threadHasInput()) return key::kNone;
    InputState& state = inputState();
    const Settings& current = settings();
    do {
        if (state.pendingEvent == key::kNone) {
            // The mouse may leave a key of its own as the pending event.
            if (const KeyCode code = nextEvent(current)) state.pendingEvent = code;
        }
        if (state.pendingEvent == key::kNone) runMenuItemAction();
        serveSpecialEvent();
    } while (state.pendingEvent == key::kNone && inputIsWaiting());
    return state.pendingEvent;
}

KeyCode pollWindowEventsTimed() {
    return attentionNeeded() || inputIsWaiting() ? pollWindowEvents() : inputState().pendingEvent;
}

KeyCode pollOrEscape() {
    const KeyCode code = pollWindowEvents();
    return code == key::kNone && closeRequested() ? key::kEscape : code;
}

KeyCode pollThroughHook() {
    InputState& state = inputState();
    if (const auto hook = state.keyHook) {
        // An action that the hook's own poll runs reads its keys in the usual way.
        const ScopedValue unhooked(state.keyHook, nullptr);
        return hook();
    }
    if (state.keyboardRoutine && !state.inKeyboardRoutine) {
        // The copy lives on while the routine closes its keyboard.
        const auto routine = state.keyboardRoutine;
        const ScopedValue running(state.inKeyboardRoutine, true);
        return routine();
    }
    return pollOrEscape();
}

KeyCode pollForKey() { return waitForEventFor(milliseconds::zero(), true); }

WaitEnd sleepUntilEvent(std::optional<milliseconds> limit, KeyIntake intake) {
    throwIfShuttingDown();
    if (!threadHasInput()) {
        std::this_thread::sleep_for(std::min(limit.value_or(kRepeatInterval), kRepeatInterval));
        return WaitEnd::Woken;
    }
    flushScreenUpdate();
    flushConsole();
    if (mouseState().anyButton() || isHintTimerRunning()) {
        limit = std::min(limit.value_or(kRepeatInterval), kRepeatInterval);
    }
    const auto demand = intake == KeyIntake::LetKeyIn ? host::Demand::Input : host::Demand::None;
    const bool ended = host::display().waitForEvent(limit, demand) == host::WaitResult::InputEnded;
    throwIfShuttingDown();
    return ended ? WaitEnd::InputEnded : WaitEnd::Woken;
}

void waitForInputStep(std::optional<milliseconds> limit) {
    if (mouseState().anyButton() ? inputQueue().hasPointerEvents() : inputIsWaiting()) return;
    if (sleepUntilEvent(limit, KeyIntake::LetKeyIn) == WaitEnd::InputEnded) endWithTheInput();
}

void followPointer(std::optional<milliseconds> limit) {
    if (attentionNeeded()) serveRequests();
    if (!inputQueue().hasPointerEvents() && sleepUntilEvent(limit, KeyIntake::LetKeyIn) == WaitEnd::InputEnded) {
        endWithTheInput();
    }
    mouseButtonEvent();
}

KeyCode waitForEventFor(milliseconds limit, bool forKey) {
    const auto deadline = Clock::now() + limit;
    KeyIntake intake = forKey ? KeyIntake::LetKeyIn : KeyIntake::LeaveKeys;
    KeyCode code = pollWindowEvents();
    for (bool more = forKey || limit > milliseconds::zero(); code == key::kNone && more && !closeRequested();) {
        if (sleepUntilEvent(timeLeft(deadline), intake) == WaitEnd::InputEnded) intake = KeyIntake::LeaveKeys;
        code = pollWindowEvents();
        more = Clock::now() < deadline;
    }
    return code;
}

void sleepAttentively(milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    do {
        sleepUntilEvent(timeLeft(deadline), KeyIntake::LeaveKeys);
        if (attentionNeeded()) serveAttention();
    } while (Clock::now() < deadline);
}

void waitWhileBusy() {
    if (!threadHasInput()) return;
    while (mouseState().anyButton()) {
        followPointer();
        takePendingEvent();
    }
    forgetMouseHistory();
}

void drainWindowEvents() {
    while (pollWindowEvents() != key::kNone) takePendingEvent();
    if (threadHasInput()) forgetMouseHistory();
}

KeyCode keyQueuePeek() {
    const auto next = inputQueue().peekKey();
    if (!next) return key::kNone;
    if (next->origin != Origin::Text) return next->code;
    return static_cast<unsigned char>(
        unicodeToNearestByte(static_cast<char16_t>(typedCharacter(next->code))).value_or('?'));
}

void keyQueuePut(KeyCode code) {
    inputQueue().putKey({code});
    host::display().wake();
}

int keyModifiers() { return inputQueue().modifiers(); }

int setLastKeyCode(int code) {
    constexpr int kHighestMode = 90;
    if (code >= 0 && code <= kHighestMode) inputState().mouseKeyMode = static_cast<MouseKeyMode>(code);
    return code;
}

void setPendingKeys(std::span<const KeyCode> keys) {
    keySources().pending.assign(keys.begin(), std::ranges::find(keys, key::kNone));
}

bool macroKeysWaiting() { return !keySources().sequence.empty(); }

void startKeyReplay() { keySources().sequence.assign(keySources().replay.begin(), keySources().replay.end()); }

void assignKey(KeyCode code, std::vector<KeyCode> sequence) {
    if (sequence.empty()) {
        keySources().assignments.erase(code);
    } else {
        keySources().assignments[code] = std::move(sequence);
    }
}

void clearKeyAssignments() { keySources().assignments.clear(); }

}  // namespace tuvak::inline screen
