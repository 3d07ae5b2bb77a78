/*
 * Takes at most one key for each call, waiting just while stepping with a window, and turns it
 * into the stepping state and the report's stop flag.
 */
#include "print/step_mode.h"

#include "print/print_job.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/input.h"
#include "screen/main_window.h"

namespace tuvak::inline print {

bool StepMode::stepModeKey() {
    key_ = key::kNone;
    if (runState().threadNumber != kMainThreadNumber) return false;
    if (stepping_ && hasDesktopWindow()) {
        key_ = toUpperCz(getKey());
    } else if (pollWindowEventsTimed() != key::kNone) {
        key_ = toUpperCz(takePendingEvent());
    }
    if (key_ == 'S' || key_ == 'Q') stepping_ = key_ == 'S';
    const bool stops = key_ == 'C' || key_ == key::kEscape;
    // A stop that was set before stays set.
    reportState().stopped |= stops;
    return stops;
}

}  // namespace tuvak::inline print
