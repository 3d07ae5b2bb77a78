/*
 * Turns raw events into the keys a program receives. getKey asks nextKey for a played key or,
 * failing that, a raw one, runs the keys the system answers itself, and records and hands out the
 * others. Some of those system screens read keys through getKeyRaw while getKey is still waiting,
 * so the two nest and share inputState.
 */
#include <fmt/core.h>

#include <algorithm>

#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/input/key_files.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/main_window.h"
#include "screen/mouse.h"
#include "screen/palette.h"
#include "screen/process_state.h"
#include "screen/shell/commands.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kTimeoutUnit{1024};
constexpr KeyCode kPositionKey = key::control('a');
constexpr KeyCode kAccentKey = '`';
constexpr KeyCode kUncoverKey = key::function(9);

}  // namespace

// Keys the system must leave to the program: those in codes, or every key when all is set.
struct ProgramKeys {
    std::vector<KeyCode> codes;
    bool all = false;
};

namespace {

ProgramKeys& programKeys() { return screenProcess().programKeys.get(); }

/// Calls what a higher floor has filled in, if it has.
void callClient(const std::function<void()>& entry) {
    if (entry) entry();
}

void showHelp(HelpTopic topic) {
    // A missing client and one that returns false end alike, with an empty text on the message
    // channel.
    if (!inputClient().showHelp || !inputClient().showHelp(topic)) writeToChannel(unsilenced(channel::kMessage), {});
}

/// Shows the code of the last key and the place of the mouse, in cells and in pixels.
void showPositionDisplay() {
    constexpr std::string_view kPattern = "000 000:000 0000:0000";
    const CellMetrics cell = screenState().cell;
    const TextWindowScope wholeScreen(kMessageWindow);
    const ScopedValue mode(inputState().mouseKeyMode, MouseKeyMode::Raw);
    const SavedArea covered = saveScreenArea({0, 0, cell.height, static_cast<int>(kPattern.size()) * cell.width});
    // Declared last, so it runs first on the way out, while the window scope and mouse mode still
    // hold. It also puts the area back when a break or shutdown throws out of the loop.
    const OnExit uncover([&] { restoreScreenArea(covered); });
    for (KeyCode last = key::kNone; last != kPositionKey && last != key::kEscape;) {
        const CellPoint at = mouseToCell(MouseOrigin::Screen).cell;
        const PixelPoint pixel = toPixels(mouseState().position);
        const std::string text =
            fmt::format("{:03} {:03}:{:03} {:04}:{:04}", last, at.row, at.column, pixel.row, pixel.column);
        // The text is cut to the 21 characters of the pattern, because a key code above 999 makes
        // it longer than the area that was saved.
        writeInWindow({cell.ascent(), 0}, screenState().messageAttribute,
                      std::string_view(text).substr(0, kPattern.size()));
        while (pollOrEscape() == key::kNone) waitForInputStep();
        const KeyCode event = takePendingEvent();
        // Mouse events carry kMouseFlag and only redraw the line, so the last key stays on show.
        // An empty event counts as Escape and ends the display.
        if (event < key::kMouseFlag) last = event == key::kNone ? key::kEscape : event;
    }
}

/// Each F9 takes one more window away; any other key brings them all back.
void uncoverWindows() {
    const int current = currentTextWindowIndex();
    std::vector<int> hidden;
    const OnExit restore([&] {
        // Raised in reverse, so the window that was on top comes last and is on top again. With 1,
        // 2, 3 on screen, F9 hides 3 and then 2; the way back raises 2 and then 3.
        std::for_each(hidden.rbegin(), hidden.rend(), raiseTextWindow);
        selectTextWindow(current);
    });
    do {
        const std::vector<int>& order = textWindows().displayOrder;
        if (order.empty() || order.back() <= kBaseWindow || textWindow(order.back()).owner.role != ChildRole::None)
            break;
        // The top window is noted before it is toggled, because order refers to the live list and
        // not to a copy.
        hidden.push_back(order.back());
        toggleTextWindow(hidden.back());
    } while (getKeyRaw() == kUncoverKey);
}

// Returns true only if a help topic was shown. While help is open, F1 and F12 are passed over, but
// the Ctrl and Alt forms of F1 still work.
[[nodiscard]] bool serveHelpKey(KeyCode code, const RunSettings& run) {
    const bool inHelp = inputState().activity == ScreenActivity::Help;
    if (!run.help) return false;
    if (code == key::function(1) && !runState().policy.keys.ownsHelpKey && !inHelp) {
        showHelp(HelpTopic::Current);
    } else if (code == key::controlFunction(1) && !runState().policy.keys.ownsProgramHelpKey) {
        showHelp(HelpTopic::Program);
    } else if (code == key::altFunction(1)) {
        showHelp(HelpTopic::Manual);
    } else if (code == key::function(12) && !inHelp) {
        showHelp(HelpTopic::Index);
    } else {
        return false;
    }
    return true;
}

// False lets the key travel on like any other. A stop key is served even if the program owns it
// when keypadOperators is set. If the break handler returns instead of throwing, the key is used
// up and the wait goes on.
[[nodiscard]] bool serveBreakKey(KeyCode code, const RunSettings& run) {
    const InputState& state = inputState();
    if (!run.breakAllowed || runState().policy.editor.ownsBreakAndStopKeys || state.activity == ScreenActivity::Help)
        return false;
    const bool applies = code == key::kBreak ? !runState().policy.keys.ownsBreakKey
                                             : !runState().policy.keys.ownsStopKey || state.keypadOperators;
    if (applies) runBreakHandler(code);
    return applies;
}

[[nodiscard]] bool serveCalculatorKey() {
    InputState& state = inputState();
    if (state.activity != ScreenActivity::Program) return false;
    // Read before the calculator runs, so nothing done there changes who gets the key. When it is
    // handed on, the program receives it after the calculator has closed.
    const bool handedOn = state.returnsCalculatorKey || runState().policy.keys.takesCalculatorKey;
    // With the activity set to DeskTool, pressing the key again inside the calculator does not
    // open a second one.
    const ScopedValue activity(state.activity, ScreenActivity::DeskTool);
    callClient(inputClient().runCalculator);
    return !handedOn;
}

/// True when the key was the system's, and the wait goes on.
[[nodiscard]] bool serveSystemKey(KeyCode code) {
    const InputClient& client = inputClient();
    const bool aboveBase = currentTextWindowIndex() > kBaseWindow;
    const RunSettings& run = settings().run;
    // A key that applies counts as served even if no client is filled in, so it never reaches the
    // program.
    const auto serveIf = [](bool applies, const std::function<void()>& action) {
        if (applies) callClient(action);
        return applies;
    };
    switch (code) {
        case key::kBreak:
        case key::kStop: return serveBreakKey(code, run);
        case key::function(10): return serveCalculatorKey();
        case key::function(11): return client.switchDebuggerView && client.switchDebuggerView();
        case key::control('w'): return serveIf(true, client.showCallNesting);
        case kPositionKey: return serveIf(!inputState().editingText, showPositionDisplay);
        case kUncoverKey: return serveIf(aboveBase, uncoverWindows);
        case key::controlFunction(3): return serveIf(true, client.runCommandShell);
        case key::controlFunction(4): return serveIf(!runState().policy.editor.ownsDebuggerKey, client.openDebugger);
        case key::controlFunction(6):
            return serveIf(!runState().policy.editor.ownsFitWindowKey && aboveBase, fitMainWindowToScreen);
        case key::controlFunction(10): return serveIf(!inputState().takesReplayKey, startKeyReplay);
        default: return serveHelpKey(code, run) || runKeyRequest(code);
    }
}

/// After the accent key a letter offers its accented forms, and a second accent key types itself.
KeyCode composeAccented() {
    const KeyCode letter = getKeyRaw();
    // Only codes from 1 to 127 are looked up. A letter without accented forms comes back plain,
    // and so does one whose list is left without a choice.
    const std::u16string forms = letter > 0 && letter < 0x80 ? accentedForms(static_cast<char16_t>(letter)) : u"";
    if (forms.empty()) return letter;
    std::vector<std::string> choices(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) appendUnicode(choices[i], forms[i]);
    const auto chosen = inputClient().chooseLine(choices, 0);
    if (!chosen) return letter;
    const auto byte = unicodeToByte(forms[*chosen]);
    // A form without a byte in the code page is returned as its UTF-16 unit, and this flag tells
    // getKey not to read that number as a key code.
    inputState().lastKeyIsWide = !byte;
    // The cast to unsigned char keeps bytes above 127 from turning into negative codes.
    return byte ? static_cast<unsigned char>(*byte) : forms[*chosen];
}

KeyCode nextKey() {
    InputState& state = inputState();
    // An event already pending goes before played keys, and a thread without the input must not
    // use them up.
    if (state.pendingEvent == key::kNone && state.activity != ScreenActivity::KeyReplay && threadHasInput()) {
        state.lastKeyIsWide = state.lastKeyFromKeypad = false;
        if (const auto played = nextPlayedKey()) return *played;
    }
    const KeyCode code = getKeyRaw();
    // chooseLine is tested here because composeAccented calls it unchecked.
    return code == kAccentKey && state.editingText && inputClient().chooseLine ? composeAccented() : code;
}

/// The user has seen the screen, so a page of output starts anew.
KeyCode handOut(KeyCode code) {
    restartPaging();
    return inputState().lastKey = code;
}

}  // namespace

KeyCode getKeyRaw() {
    InputState& state = inputState();
    // The deadline is fixed once, so events that yield no key do not lengthen the wait. A
    // keyTimeout of 5 gives 5120 ms; 0 means waiting without limit.
    const auto deadline = Clock::now() + state.keyTimeout * kTimeoutUnit;
    scrollCaretIntoView();
    while (true) {
        KeyCode event = pollThroughHook();
        if (event == key::kNone && state.keyTimeout > 0) {
            // Rounded up, so that a remaining 0.4 ms becomes a wait of 1 ms. Rounding down would
            // give zero and report the timeout early.
            const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
            if (left <= milliseconds::zero()) return key::kNone;
            event = waitForEventFor(left, true);
        } else if (event == key::kNone) {
            waitForInputStep();
            continue;
        }
        takePendingEvent();
        if (const KeyCode code = event & ~key::kMouseFlag) return code;
    }
}

// Loops until a key is left for the caller. Keys served by the system are neither recorded nor
// entered in the journal, and the same holds for an empty result and for wide characters, which
// leave before those steps.
KeyCode getKey() {
    flushScreenUpdate();
    while (true) {
        const KeyCode code = nextKey();
        if (code == key::kNone || inputState().lastKeyIsWide) return handOut(code);
        restoreSavedPalette(SavedPaletteUse::Drop);
        // While keys are being recorded this key ends the recording, even if the program has
        // claimed it, because the test comes before isKeyEnabled. The caller gets Enter, with the
        // status set to InputEnded.
        if (isRecordingKeys() && code == kPositionKey) {
            stopKeyRecording();
            runState().status = RunStatus::InputEnded;
            return handOut(key::kEnter);
        }
        if (isKeyEnabled(code) && serveSystemKey(code)) continue;
        recordKey(code);
        if (std::vector<KeyCode>* journal = inputState().journal) journal->push_back(code);
        return handOut(code);
    }
}

KeyCode getButtonKey() {
    const ScopedValue buttons(inputState().mouseKeyMode, MouseKeyMode::Buttons);
    for (;;) {
        const KeyCode code = getKey();
        if (code == key::kRightRelease) return key::kEscape;
        // Presses, drags and other codes within the button range are swallowed. Only the left
        // release gets through, so a click counts when the button comes up; codes outside the
        // range pass unchanged.
        if (code < key::kLeftPress || code > key::kRightDrag || code == key::kLeftRelease) return code;
    }
}

// Replaces the whole record, so all falls back to false as well.
void setProgramKeys(std::vector<KeyCode> keys) { programKeys() = {std::move(keys)}; }

// Enabled means that the system may act on the key; a false result sends it straight to the
// program.
bool isKeyEnabled(KeyCode code) {
    return !programKeys().all && std::ranges::find(programKeys().codes, code) == programKeys().codes.end();
}

}  // namespace tuvak::inline screen
