/*
 * Keeps the number of the first ending signal in process-wide state and passes a caught signal on
 * to the continuation or, without one, to the handler that was there before. `noteEndingSignals`
 * stores the continuation and the previous action before it installs `onSignal`, so a signal that
 * arrives at once already finds both.
 */
#include "host/ending_signals.h"

#include <array>
#include <atomic>
#include <csignal>

#include "host/process_state.h"

namespace tuvak::host {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP};
static_assert(kEndingSignals.size() == kEndingSignalCount);

EndingSignalState& state() { return hostProcess().endingSignals; }

void chainToPrevious(int signal) {
    for (std::size_t index = 0; index < kEndingSignals.size(); ++index) {
        if (kEndingSignals[index] != signal) continue;
        const struct sigaction& before = state().previous[index];
        // SIG_DFL and SIG_IGN are marker values and cannot be called, and a handler with
        // SA_SIGINFO takes three arguments, so none of these is called here.
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
            before.sa_handler(signal);
    }
}

void note(int signal) {
    int none = 0;
    // Only the step away from 0 succeeds: after SIGINT (2), a later SIGTERM (15) leaves the 2 in
    // place.
    state().noted.compare_exchange_strong(none, signal);
}

void onSignal(int signal) {
    note(signal);
    state().continuation ? state().continuation(signal) : chainToPrevious(signal);
}

}  // namespace

void noteEndingSignals(void (*then)(int signal)) {
    state().continuation = then;
    for (std::size_t index = 0; index < kEndingSignals.size(); ++index) {
        struct sigaction action {};
        sigaction(kEndingSignals[index], nullptr, &state().previous[index]);
        if (state().previous[index].sa_handler == SIG_IGN) continue;
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(kEndingSignals[index], &action, nullptr);
    }
}

void noteEnding(int signal) {
    note(signal);
    if (state().continuation) state().continuation(signal);
}

int endingSignal() { return state().noted; }

}  // namespace tuvak::host
