/*
 * Keeps the test settings of the process in one TestSwitches object, reached through
 * hostProcess(), and answers questions about them. The object takes its first values from the
 * environment, and the setters can change them later. Each file call reported to faultFor is
 * counted if it matches the armed fault, and the answer is the status to fail with. The
 * confinement is held as a real path where there is one, and paths are compared with it in that
 * form.
 */
#include "host/testing.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "host/posix.h"
#include "host/process_state.h"

namespace tuvak::host {
namespace {

constexpr int kDefaultRetryPause = 500;

// Splits a setting into prefix, ordinal, optional "+" and optional status. For "any:7+:33" strtol
// stops at the "+", which makes the fault lasting, and atoi then reads 33 as the status. A null
// setting or an unknown prefix gives no fault.
std::optional<Fault> parseFault(const char* setting) {
    constexpr std::pair<std::string_view, FileCall> kCalls[] = {
        {"any:", FileCall::Any},       {"open:", FileCall::Open},         {"read:", FileCall::Read},
        {"write:", FileCall::Write},   {"truncate:", FileCall::Truncate}, {"sync:", FileCall::Sync},
        {"close:", FileCall::Close},   {"lock:", FileCall::Lock},         {"rename:", FileCall::Rename},
        {"remove:", FileCall::Remove}, {"list:", FileCall::List},         {"mkdir:", FileCall::MakeDirectory},
    };
    for (const auto& [prefix, call] : kCalls) {
        if (!setting || !std::string_view(setting).starts_with(prefix)) continue;
        char* rest = nullptr;
        Fault fault{.call = call, .ordinal = static_cast<int>(std::strtol(setting + prefix.size(), &rest, 10))};
        fault.lasting = *rest == '+';
        if (fault.lasting) ++rest;
        if (*rest == ':') fault.status = static_cast<Status>(std::atoi(rest + 1));
        return fault;
    }
    return std::nullopt;
}

}  // namespace

struct TestSwitches {
    TestSwitches() {
        if (const char* pause = std::getenv("TUVAK_RETRY_PAUSE")) retryPause = std::atoi(pause);
        if (const char* path = std::getenv("TUVAK_CONFINE")) confine(path);
        if (const char* forward = std::getenv("TUVAK_FORWARD_ONLY")) mayScroll = std::string_view(forward) != "1";
    }

    /// A directory that does not exist confines to nothing at all.
    void confine(const std::string& path) {
        const std::string real = realPath(path);
        confinement = real.empty() ? path : real;
    }

    std::mutex faultMutex;
    std::optional<Fault> fault = parseFault(std::getenv("TUVAK_FAULT"));
    // Members are initialised in the order of their declaration, so `fault` must stand above
    // `armed`.
    std::atomic<bool> armed = fault.has_value();
    int callCount = 0;
    std::atomic<int> retryPause = kDefaultRetryPause;
    bool mayScroll = true;
    std::string confinement;
};

namespace {

TestSwitches& switches() { return hostProcess().testSwitches.get(); }

}  // namespace

void injectFault(std::optional<Fault> fault) {
    const std::lock_guard lock(switches().faultMutex);
    switches().fault = fault;
    switches().armed = fault.has_value();
    switches().callCount = 0;
}

bool faultHasStruck() {
    const std::lock_guard lock(switches().faultMutex);
    return switches().fault && switches().callCount >= switches().fault->ordinal;
}

Status faultFor(FileCall call) {
    TestSwitches& all = switches();
    // With no fault armed, a call costs one atomic read and no lock. The fault is looked at again
    // under the lock, since injectFault may have changed it in between.
    if (!all.armed.load(std::memory_order_relaxed)) return Status::Ok;
    const std::lock_guard lock(all.faultMutex);
    if (!all.fault || (all.fault->call != FileCall::Any && all.fault->call != call)) return Status::Ok;
    ++all.callCount;
    // Calls of other kinds have returned above uncounted. So "write:3" lets two writes pass and
    // fails when callCount is 3, however many reads came between.
    const bool fails = all.fault->lasting ? all.callCount >= all.fault->ordinal : all.callCount == all.fault->ordinal;
    return fails ? all.fault->status : Status::Ok;
}

int retryPauseMilliseconds() { return switches().retryPause; }
void setRetryPauseMilliseconds(int milliseconds) { switches().retryPause = milliseconds; }

bool resultsMayScroll() { return switches().mayScroll; }

void confineTo(std::string_view path) { switches().confine(std::string(path)); }
bool isConfined() { return !switches().confinement.empty(); }

bool isWithinConfinement(std::string_view path) {
    if (!isConfined()) return true;
    std::string real = realPath(std::string(path));
    // A file still to be created has no real path, so its directory is judged instead.
    if (real.empty()) real = realPath(parentPath(path));
    return isBelow(real, switches().confinement);
}

}  // namespace tuvak::host
