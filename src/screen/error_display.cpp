/*
 * Connects the error reporting of the runtime to the screen, the message boxes and standard error.
 * A line goes to the thread's text window if it has one; otherwise, with a display, it is
 * collected per thread until waitForKey shows the collection in a box. Without a display, standard
 * error carries the lines instead.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <utility>

#include "host/display.h"
#include "runtime/error_report.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/console.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/process_state.h"
#include "screen/text_window.h"
#include "screen/thread_state.h"

namespace tuvak::inline screen {

/// The lines of a report from a thread that has no window to write them in.
struct UnseenErrors {
    std::string lines;
};

namespace {

std::string& unseenLines() { return screenThread().unseenErrors.get().lines; }

[[nodiscard]] bool hasWindowForErrors() { return threadDrawsOnScreen() && currentTextWindowIndex() != kNoWindow; }

}  // namespace

class ScreenErrorDisplay final : public ErrorDisplay {
public:
    void reveal() override {
        showTextWindowStack();
        flushScreenUpdate();
    }

    void writeLine(std::string_view text) override {
        writeScreenLine(text);
        // Has an effect only without a display, so a line is not reported twice.
        consoleWriteError(text);
    }

    void writeScreenLine(std::string_view text) override {
        if (hasWindowForErrors()) return writeErrorLineOnScreen(unsilenced(channel::kScreen), text);
        // Without a display nothing is collected, since no box would show it.
        if (host::display().hasWindows()) unseenLines().append(text).append("\r\n");
    }

    void writeReportLine(std::string_view text) override { consoleWriteError(text); }

    void showBox(std::string_view title, std::string_view text) override {
        showMessageBox(text, title, BoxIcon::Warning);
    }

    void beep(int seconds) override {
        if (!host::display().hasWindows()) return;
        // The sound setting silences the beep alone; the pause below still takes place.
        if (settings().run.sound) host::display().beep();
        if (seconds > 0) sleepAttentively(std::chrono::seconds(seconds));
    }

    int waitForKey() override {
        if (hasWindowForErrors()) {
            // Called ahead of getKey, so an event already pending is taken before the wait for a
            // key.
            takePendingEvent();
            return getKey();
        }
        if (!unseenLines().empty()) {
            const int thread = runState().threadNumber;
            // The exchange empties the store, so a later wait does not repeat these lines. The
            // string it returns lives until showBox is done, which keeps the view valid while the
            // box is open.
            showBox(thread == kMainThreadNumber ? "Chyba" : std::to_string(thread), std::exchange(unseenLines(), {}));
        }
        return key::kEnter;
    }

    void noteUnhandledError() override { screenProcess().unhandledError = true; }
};

void installScreenErrorDisplay() { setErrorDisplay(&screenProcess().errorDisplay.get()); }

// Reads and clears the flag in one step, so an error noted once is reported to one caller.
bool takeUnhandledError() { return screenProcess().unhandledError.exchange(false); }

}  // namespace tuvak::inline screen
