#pragma once

/// The signals that ask the process to end: interrupt, terminate and hang-up, and a reader of standard output that
/// has gone away. The exit code of such an end is 128 and the signal's number, as shells expect.
namespace tuvak::host {

/// Notes each of these signals as it arrives and then calls `then` with its number, or, without `then`, the handler
/// that was there before. A signal that was ignored stays ignored. Each handler serves once: a second signal of the
/// same kind ends the process at once.
void noteEndingSignals(void (*then)(int signal) = nullptr);

/// An end that no handler delivered, such as a write into a closed pipe, whose signal is ignored: noted, and passed
/// to the `then` of `noteEndingSignals`.
void noteEnding(int signal);

/// The first signal noted, or 0.
[[nodiscard]] int endingSignal();

}  // namespace tuvak::host
