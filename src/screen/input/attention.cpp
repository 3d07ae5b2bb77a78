/*
 * Decides which thread may read the input, and carries shutdown, close and break requests to the
 * code that acts on them. Raising a request stores its state first and then sets attentionFlag.
 * serveRequests answers the flag by running the timers and draining the window requests, and
 * serveAttention adds the break key. A thread without the input still runs timers and stops on a
 * shutdown, but leaves the flag and the queue to the owner.
 */
#include "screen/attention.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "host/display.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/process_state.h"
#include "screen/shell/commands.h"

namespace tuvak::inline screen {
/// Who reads the input, and the threads that hold an `InputClaim`, the newest last, with the owner from before the
/// first of them.
struct InputClaims {
    /// No thread, until one claims the input: then every thread may read it.
    std::atomic<std::thread::id> owner{};
    std::mutex mutex;
    std::vector<std::thread::id> holders;
    std::thread::id before;
};
namespace {

InputClaims& claims() { return screenProcess().inputClaims.get(); }

void serve(WindowRequest request) {
    switch (request.kind) {
        case WindowRequest::Kind::Command: return runWindowCommand(request.value);
        case WindowRequest::Kind::Close: return serveCloseButton(request.value);
        case WindowRequest::Kind::PrintScreen: return printScreen(PrintScreen::Graphic);
    }
}

}  // namespace

// Takes the input outright, without an entry in holders. A later InputClaim saves this owner in
// before and gives it back.
void claimInput() { claims().owner = std::this_thread::get_id(); }

// Claims nest across threads, and only the first saves the earlier owner. If A claims and then B,
// B reads; should A finish first, B keeps the input, and before returns once B is done too.
InputClaim::InputClaim() {
    InputClaims& table = claims();
    const std::lock_guard lock(table.mutex);
    if (table.holders.empty()) table.before = claims().owner;
    table.holders.push_back(std::this_thread::get_id());
    claims().owner = table.holders.back();
    host::display().wake();
}

InputClaim::~InputClaim() {
    InputClaims& table = claims();
    const std::lock_guard lock(table.mutex);
    std::erase(table.holders, std::this_thread::get_id());
    claims().owner = table.holders.empty() ? table.before : table.holders.back();
    host::display().wake();
}

bool threadHasInput() {
    const std::thread::id owner = claims().owner;
    return owner == std::this_thread::get_id() || owner == std::thread::id{};
}

bool shutdownRequested() { return screenProcess().shuttingDown; }

// The state is stored before the dialogs go and the display wakes, so a thread roused by either
// finds it set.
void requestShutdown() {
    screenProcess().shuttingDown = true;
    attentionFlag = true;
    host::display().dismissDialogs();
    host::display().wake();
}

void resetAttention() {
    screenProcess().shuttingDown = screenProcess().closeIsRequested = screenProcess().closeCameFromUser =
        attentionFlag = false;
    claims().owner = std::thread::id{};
}

bool closeRequested() { return screenProcess().closeIsRequested; }
bool closeRequestedByUser() { return screenProcess().closeCameFromUser; }

void setCloseRequested(bool requested) {
    screenProcess().closeIsRequested = requested;
    if (requested) attentionFlag = true;
}

void requestClose(CloseCause cause) {
    screenProcess().closeCameFromUser = cause == CloseCause::User;
    setCloseRequested(true);
}

// shuttingDown stays set, and the flag is raised again before the throw, so code that catches the
// Abort and runs on is stopped at its next check.
void throwIfShuttingDown() {
    if (!screenProcess().shuttingDown) return;
    attentionFlag = true;
    throw Abort{RunStatus::InputEnded};
}

void runBreakHandler(KeyCode cause) {
    outputChannels().pendingLineBreak = true;
    if (inputClient().breakHandler) return inputClient().breakHandler(cause);
    throw Abort{cause == key::kStop ? RunStatus::Break : RunStatus::Aborted};
}

void serveRequests() {
    // The flag goes down first, so that whatever arrives from now on raises it again.
    const bool ownsInput = threadHasInput();
    // Only the owner empties the request queue, so another thread lowering the flag would hide
    // requests still waiting there.
    if (ownsInput) attentionFlag = false;
    throwIfShuttingDown();
    serveTimers();
    if (!ownsInput) return;
    while (const auto request = inputQueue().takeRequest()) {
        serve(*request);
        throwIfShuttingDown();
    }
    // A close request stands until it is withdrawn, so the flag must go up again after being
    // lowered above.
    if (screenProcess().closeIsRequested) attentionFlag = true;
}

void serveAttention() {
    serveRequests();
    const Settings& current = settings();
    if (threadHasInput() && current.run.breakAllowed && current.input.key && keyQueuePeek() == key::kBreak) {
        // The key leaves the queue before the handler runs, because the handler may throw and the
        // same break would then be met again. Where breaks are not allowed it stays queued as an
        // ordinary key.
        inputQueue().takeKey();
        runBreakHandler(key::kBreak);
    }
}

InputClient& inputClient() { return screenProcess().inputClient.get(); }

}  // namespace tuvak::inline screen
