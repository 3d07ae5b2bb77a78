/*
 * Asks for a key in the bottom right corner of the current text window and turns the answer into
 * whether output goes on. The screen under the prompt is saved first and put back once the answer
 * is in. Escape, letters and higher codes stay in `pageAnswer`, and Ctrl+Q suspends the prompts
 * that would follow.
 */
#include <chrono>

#include "host/display.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/progress.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

constexpr std::string_view kPrompt = "Stiskni ENTER ";
constexpr KeyCode kNoMorePrompts = 17;  // Ctrl+Q
constexpr KeyCode kSingleStep = 'S';

/// The key in upper case; none when the configured time passes without one.
KeyCode readAnswer() {
    constexpr std::chrono::milliseconds kTenthOfSecond{100};
    clearProgress();
    drainWindowEvents();
    const int wait = screenState().pageWaitTenths;
    if (wait > 0 && waitForEventFor(wait * kTenthOfSecond) == key::kNone) return key::kNone;
    KeyCode code = key::kNone;
    // Without a key timeout an empty result is asked for again; with one it counts as the answer.
    do {
        code = getKey();
    } while (code == key::kNone && inputState().keyTimeout == 0);
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

KeyCode askInWindowCorner() {
    // Declared first and so destroyed last: `putBack` still restores the area in screen
    // coordinates.
    const OutsideVirtualArea onScreen;
    const TextWindow& window = currentTextWindow();
    const CellAttribute attribute = inverseAttribute(window.style.text);
    const CellMetrics& font = fontOf(attribute).cell;
    const int width = measureText(kPrompt, attribute).width;
    const Rect place{window.edges.bottom - font.height, std::max(0, window.edges.right - width), font.height, width};

    const SavedArea saved = saveScreenArea(place);
    const OnExit putBack([&] { restoreScreenArea(saved); });
    const Point end = drawTextAt({place.top + font.ascent(), place.left}, kPrompt, attribute,
                                 {.layout = {.limit = width}, .keepCursor = true});
    // The prompt ends in a blank, and the cursor goes back one cell to stand on it.
    refreshCursor({end.row, end.column - font.width});
    flushScreenUpdate();
    return readAnswer();
}

}  // namespace

bool pressEnterPrompt() {
    TextWindowTable& table = textWindows();
    table.pageAnswer = key::kNone;
    const bool attended = host::display().hasWindows() || screenState().pagingWithoutDisplay;
    if (!attended || table.pagingSuspended || table.current == kNoWindow || !threadHasInput()) return true;

    const KeyCode answer = askInWindowCorner();
    restartPaging();
    table.pagingSuspended = answer == kNoMorePrompts;
    if (answer == key::kEscape || answer >= 'A') table.pageAnswer = answer;
    // Running out of time gives `kNone`, which continues like Enter. 'S' returns false as Escape
    // does, but `pageAnswer` tells the two apart.
    return answer != key::kEscape && answer != kSingleStep;
}

}  // namespace tuvak::inline screen
