#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "screen/attention.h"
#include "screen/keys.h"

/// Keys and waiting, as interpreter threads see them. Only the active thread gets input; the polls of the others
/// find nothing. Every poll and every wait can throw `Abort` (break, time limit, shutdown).
namespace tuvak::inline screen {

/// How the mouse turns into keys.
enum class MouseKeyMode : std::uint8_t {
    EnterEscape = 0,  ///< releasing the left button is Enter, the right one Esc; moves are not reported
    Buttons = 1,      ///< presses, releases and drags are the keys 423 to 428
    Raw = 2,          ///< no keys, only events
    LeftButton = 3,
    RightButton = 4,  ///< as `LeftButton` with the buttons exchanged
    ButtonsToo = 5,   ///< as `Buttons`
};

/// What has the screen. Several system keys depend on it.
enum class ScreenActivity : std::uint8_t { Program = 0, DeskTool = 1, Browser = 2, Help = 3, KeyReplay = 10 };

/// Who reads the keyboard for a menu, list or picker.
enum class ListMode : std::uint8_t { None = 0, List = 1, WindowedList = 10 };

/// The input state of the calling thread.
struct InputState {
    KeyCode lastKey = key::kNone;  ///< what `getKey` returned last, or the key that ended an edit
    bool lastKeyIsWide = false;    ///< that key is a Unicode character and no key code
    bool lastKeyFromKeypad = false;
    bool lastKeyFromMacro = false;      ///< that key is one of a sequence assigned to a key, or of the replay
    KeyCode pendingEvent = key::kNone;  ///< found by a poll and not yet taken; every poll returns it again
    MouseKeyMode mouseKeyMode = MouseKeyMode::EnterEscape;
    ScreenActivity activity = ScreenActivity::Program;
    ListMode listMode = ListMode::None;
    bool keypadOperators = false;       ///< the keypad's "*", "+" and "-" are keys of their own
    bool returnsCalculatorKey = false;  ///< F10 reaches the caller of `getKey` after the calculator
    bool takesReplayKey = false;        ///< Ctrl+F10 reaches the caller of `getKey` and replays no keys
    bool editingText = false;           ///< Ctrl+A and characters outside the code page reach the caller of `getKey`
    int keyTimeout = 0;                 ///< `getKey` gives 0 after so many units of 1024 ms; 0 waits for ever
    /// While a menu or a desk tool is open, `getKey` calls this in place of the poll.
    std::function<KeyCode()> keyHook;
    /// While set, every key that `getKey` hands out is added to it.
    std::vector<KeyCode>* journal = nullptr;
    /// While an on-screen keyboard is open and no `keyHook` is set, `getKey` calls this in place of the poll. It
    /// turns clicks on its keys into key codes, and may take itself away.
    std::function<KeyCode()> keyboardRoutine;
    bool inKeyboardRoutine = false;
};
InputState& inputState();

/// Waits for the next key or mouse event. Serves the system keys (help, break, F9 ...), key files and key
/// assignments itself. Gives 0 when `keyTimeout` runs out. A plain move of the mouse is not reported.
KeyCode getKey();

/// `getKey` for a field that the mouse buttons work: the release of the right button is Esc, presses and drags are
/// passed over, and the release of the left button comes back as `key::kLeftRelease` for the caller to place.
KeyCode getButtonKey();

/// `getKey` without the system keys and key files.
KeyCode getKeyRaw();

/// Looks for an event without waiting, and leaves it pending: `getKey` or `takePendingEvent` takes it. Mouse
/// events carry `key::kMouseFlag`. 0 when nothing happened.
KeyCode pollWindowEvents();

/// A poll for busy loops: it does the work only when input has arrived or attention is needed.
KeyCode pollWindowEventsTimed();

/// One poll; Esc when there is no event and closing is requested.
KeyCode pollOrEscape();

/// A poll on behalf of a program that asks whether a key was pressed. Unlike the other polls it lets the next key
/// of standard input in when there is no display.
KeyCode pollForKey();

/// The unit in which programs give short times: the period of the old timer.
inline constexpr std::chrono::milliseconds kTick{55};

/// Returns the pending event and clears it.
KeyCode takePendingEvent();

/// Sleeps until the user does something, or at most for `limit`. Call it between the polls of a loop that waits
/// for the user. Without a display it lets one key in, and ends the system when standard input is used up.
void waitForInputStep(std::optional<std::chrono::milliseconds> limit = std::nullopt);

/// Polls until an event is pending (returned, still pending) or the time is up (0). Without a display this takes
/// no key from standard input unless `forKey` is set: a pause does not eat the answer to the next question.
KeyCode waitForEventFor(std::chrono::milliseconds limit, bool forKey = false);

/// Sleeps, serving the attention flag, and leaves all input where it is.
void sleepAttentively(std::chrono::milliseconds duration);

/// Waits until no mouse button is down, and throws away the events of that time.
void waitWhileBusy();

/// Throws away all waiting keys and events.
void drainWindowEvents();

/// The next queued key without taking it; 3 when Ctrl+C was pressed, which also empties the queue.
KeyCode keyQueuePeek();

/// Whether keys of a sequence assigned to a key, or of the replay, are still to come.
[[nodiscard]] bool macroKeysWaiting();

/// Queues a key as if it had been typed.
void keyQueuePut(KeyCode code);

/// Replaces the list of keys that come before the keyboard's (`.put $key`). See `key::kWideOffset`.
void setPendingKeys(std::span<const KeyCode> keys);

namespace modifier {
constexpr int kShift = 3;
constexpr int kControl = 4;
constexpr int kAlt = 8;
constexpr int kNumLock = 32;
constexpr int kCapsLock = 64;
}  // namespace modifier
int keyModifiers();

/// Sets the mouse-key mode; codes above 90 are ignored. Returns the code.
int setLastKeyCode(int code);

/// The program's own keys (`.my_key`): `getKey` returns them untouched, and menus end on them.
void setProgramKeys(std::vector<KeyCode> keys);
/// False for the program's own keys.
[[nodiscard]] bool isKeyEnabled(KeyCode code);

/// Makes a key (below 512) type a sequence of keys instead; an empty sequence takes the assignment back.
void assignKey(KeyCode code, std::vector<KeyCode> sequence);
void clearKeyAssignments();

/// Limits the time of the thread's statements: positive in units of 1024 ms, negative in ticks of 55 ms, 0 not
/// at all. When it runs out, a hard limit abandons the statement and a soft one sets `closeRequested`.
enum class TimeLimitKind { Hard, Soft };
void setRunTimeLimit(int limit, TimeLimitKind kind = TimeLimitKind::Hard);
void setTimeLimitKind(TimeLimitKind kind);
/// Whether a hard limit has run out since it was set.
[[nodiscard]] bool timeLimitRanOut();
/// Starts a positive limit anew: it is the time that one statement may take, while a negative one is for the whole run.
void setWaitDeadline();

/// The clock that polls draw on the screen once a second.
enum class ClockMode { Off, TimeOfDay, Elapsed };
struct ClockOptions {
    ClockMode mode = ClockMode::Off;
    std::optional<int> row;  ///< in tenths; the bottom row when absent
    std::optional<int> column;
    std::uint16_t attribute = 0;  ///< 0: that of the bottom line
};
void setClock(const ClockOptions& options);
[[nodiscard]] bool clockIsShown();

/// Key files. Names are those of the language; the functions return false when the file cannot be opened.
[[nodiscard]] bool openKeyInputFile(std::string_view name);
void closeKeyInputFile();
enum class KeyRecording { Replace, Append };
[[nodiscard]] bool startKeyRecording(std::string_view name, KeyRecording mode);
void stopKeyRecording();

/// Makes the calling thread the one that gets the input.
void claimInput();
[[nodiscard]] bool threadHasInput();

/// The input goes to the calling thread while this lives, as to a window that has just opened; then back to the
/// thread that claimed it last before, or to the one that had it before all claims.
class [[nodiscard]] InputClaim {
public:
    InputClaim();
    ~InputClaim();
    InputClaim(const InputClaim&) = delete;
    InputClaim& operator=(const InputClaim&) = delete;
};

}  // namespace tuvak::inline screen
