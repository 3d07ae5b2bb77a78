#pragma once

#include <array>
#include <memory>
#include <random>

#include "comm/transfers.h"
#include "interp/thread_state.h"

// What the statements keep for each thread.

namespace tuvak::inline commands {

struct CommandsThread {
    /// One session of each protocol: FTP, then SFTP.
    std::array<std::unique_ptr<RemoteSession>, 2> remoteSessions;
    /// The draws of the statement that puts a random number into $strlen.
    std::minstd_rand randomDraws{std::random_device{}()};
};

/// The statements' state of the calling thread.
inline CommandsThread& commandsThread() { return upperThreadPart<CommandsThread>(); }

}  // namespace tuvak::inline commands
