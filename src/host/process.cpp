#include "host/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include "host/display.h"
#include "host/paths.h"
#include "host/posix.h"
#include "host/process_state.h"
#include "host/testing.h"

namespace tuvak::host {
namespace {

constexpr int kSignalExitBase = 128;

}  // namespace

struct ChildProcesses {
    std::mutex mutex;
    std::vector<pid_t> running;
};

namespace {

/// Notes a child that nobody waits for, and collects the earlier ones that have ended.
void abandonChild(pid_t child) {
    ChildProcesses& children = hostProcess().abandonedChildren.get();
    const std::lock_guard lock(children.mutex);
    std::erase_if(children.running, [](pid_t earlier) { return ::waitpid(earlier, nullptr, WNOHANG) != 0; });
    children.running.push_back(child);
}

Result<int> spawn(std::vector<std::string> arguments, Wait wait) {
    if (isConfined()) return Status::Denied;
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // The signals that this process ignores are not to be ignored by its children.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t signals;
    ::sigemptyset(&signals);
    ::sigaddset(&signals, SIGPIPE);
    ::sigaddset(&signals, SIGXFSZ);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // A child that is waited for may use the terminal meanwhile.
    struct TerminalLoan {
        bool lent;
        explicit TerminalLoan(bool lend) : lent(lend) {
            if (lent) display().suspend();
        }
        ~TerminalLoan() {
            if (lent) display().resume();
        }
        TerminalLoan(const TerminalLoan&) = delete;
        TerminalLoan& operator=(const TerminalLoan&) = delete;
    } loan(wait == Wait::ForExit);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, pointers[0], nullptr, &attributes, pointers.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0) return statusOfErrno(error);

    if (wait == Wait::No) {
        abandonChild(child);
        return 0;
    }
    int status = 0;
    if (uninterrupted([&] { return ::waitpid(child, &status, 0); }) < 0) return statusOfErrno();
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalExitBase + WTERMSIG(status);
}

[[nodiscard]] bool isExecutableFile(const std::string& path) {
    struct stat facts;
    return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Result<int> runShell(std::string_view command, Wait wait) {
    return spawn({"/bin/sh", "-c", std::string(command)}, wait);
}

Result<int> runProgram(const std::vector<std::string>& arguments, Wait wait) {
    if (arguments.empty() || arguments[0].empty()) return Status::NoFile;
    std::vector<std::string> resolved = arguments;
    if (const auto path = nativePath(arguments[0]); path && isExecutableFile(*path)) resolved[0] = *path;
    return spawn(std::move(resolved), wait);
}

Status openDocument(std::string_view nameOrAddress, const std::vector<std::string>& arguments) {
    const auto path = nativePath(nameOrAddress);
    if (path && ::access(path->c_str(), F_OK) == 0 && !isExecutableFile(*path)) {
        return spawn({"xdg-open", *path}, Wait::No).status();
    }
    const std::size_t colon = nameOrAddress.find(':');
    if (colon != std::string_view::npos && colon > 1 && !nameOrAddress.starts_with('-')) {
        return spawn({"xdg-open", std::string(nameOrAddress)}, Wait::No).status();
    }
    std::vector<std::string> command{std::string(nameOrAddress)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, Wait::No).status();
}

}  // namespace tuvak::host
