#include "host/ending_signals.h"

#include <array>
#include <atomic>
#include <csignal>

namespace tuvak::host {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP};

std::atomic<int> noted{0};
void (*continuation)(int) = nullptr;
std::array<struct sigaction, kEndingSignals.size()> previous{};

void chainToPrevious(int signal) {
    for (std::size_t index = 0; index < kEndingSignals.size(); ++index) {
        if (kEndingSignals[index] != signal) continue;
        const struct sigaction& before = previous[index];
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
            before.sa_handler(signal);
    }
}

void note(int signal) {
    int none = 0;
    noted.compare_exchange_strong(none, signal);
}

void onSignal(int signal) {
    note(signal);
    continuation ? continuation(signal) : chainToPrevious(signal);
}

}  // namespace

void noteEndingSignals(void (*then)(int signal)) {
    continuation = then;
    for (std::size_t index = 0; index < kEndingSignals.size(); ++index) {
        struct sigaction action {};
        sigaction(kEndingSignals[index], nullptr, &previous[index]);
        if (previous[index].sa_handler == SIG_IGN) continue;
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(kEndingSignals[index], &action, nullptr);
    }
}

void noteEnding(int signal) {
    note(signal);
    if (continuation) continuation(signal);
}

int endingSignal() { return noted; }

}  // namespace tuvak::host
