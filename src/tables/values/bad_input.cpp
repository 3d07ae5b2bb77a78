/*
 * Shows a message about unfit input in the way the calling thread has chosen.
 * `setInputErrorHandlers` swaps that thread's whole set at once, and `reportBadInput` consults it
 * anew for each message, so one thread's choice leaves the others alone.
 */
#include "tables/values/bad_input.h"

#include <utility>

#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "screen/channels.h"
#include "tables/thread_state.h"

namespace tuvak::inline tables {
namespace {

InputErrorHandlers& threadHandlers() { return tablesThread().inputErrors.get(); }

}  // namespace

InputErrorHandlers setInputErrorHandlers(InputErrorHandlers handlers) {
    return std::exchange(threadHandlers(), std::move(handlers));
}

void reportBadInput(std::string_view text) {
    if (threadHandlers().inBox) {
        errorDisplay().showBox(fromUtf8("Chybný údaj"), text);
    } else if (threadHandlers().show) {
        threadHandlers().show(text);
    } else {
        writeLineToChannel(unsilenced(channel::kUnechoed), text);
    }
}

}  // namespace tuvak::inline tables
