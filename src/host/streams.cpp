#include "host/streams.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include "host/ending_signals.h"
#include "host/posix.h"
#include "host/process_state.h"

namespace tuvak::host {
namespace {

/// A reader that goes away must not end the process in the middle of its work on a table: a closed standard output
/// ends it as a signal to end would, and a closed pipe of another kind is the business of its writer.
[[maybe_unused]] const auto previousPipeHandler = std::signal(SIGPIPE, SIG_IGN);

void writeAll(int descriptor, std::string_view bytes) {
    bool& outputClosed = hostProcess().outputClosed;
    const std::lock_guard lock(hostProcess().outputLock);
    if (descriptor == STDOUT_FILENO && outputClosed) return;
    while (!bytes.empty()) {
        const ssize_t count = uninterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EPIPE && descriptor == STDOUT_FILENO) {
            outputClosed = true;
            return noteEnding(SIGPIPE);
        }
        pollfd room{.fd = descriptor, .events = POLLOUT};
        if (count == 0 || errno != EAGAIN || ::poll(&room, 1, -1) < 0) return;
    }
}

}  // namespace

void writeStandardOutput(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }
void writeStandardError(std::string_view bytes) { writeAll(STDERR_FILENO, bytes); }

std::optional<std::string> readStandardInput(int timeoutMilliseconds) {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    if (::poll(&input, 1, timeoutMilliseconds) <= 0) return std::string();
    char bytes[4096];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) return std::string(bytes, static_cast<std::size_t>(count));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return std::string();
    return std::nullopt;
}

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace tuvak::host
