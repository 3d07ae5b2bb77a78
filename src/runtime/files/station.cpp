#include "runtime/files/station.h"

#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "host/clock.h"
#include "host/file_system.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

constexpr int kHighestStation = 496;
constexpr std::size_t kNumberStart = 3;
constexpr std::size_t kNumberWidth = 3;

struct Claim {
    host::File file;
    std::string hostName;
    int number = kDefaultStation;
};

Claim claim;

std::string inWorkDirectory(std::string_view name) {
    const std::string& directory = settings().paths.startDirectory;
    return (directory.empty() ? getCurrentDirectory() + '\\' : directory) + std::string(name);
}

std::string numberedName(std::string_view pattern, int number) {
    std::string name(pattern);
    if (name.size() >= kNumberStart + kNumberWidth)
        name.replace(kNumberStart, kNumberWidth, fmt::format("{:03}", number));
    return inWorkDirectory(name);
}

}  // namespace

bool claimStation() {
    claim = {.number = configuredStationNumber()};
    int number = claim.number;
    for (int tries = 0; tries <= kHighestStation; ++tries, number = number > 0 ? number - 1 : kHighestStation) {
        setLastFileName(inWorkDirectory(fmt::format("redir{:03}.tmp", number)));
        const std::string hostName = toHostName(lastFileName());
        auto file =
            host::File::open(hostName, host::Access::ReadWrite, host::Share::None, host::Creation::OpenOrCreate);
        if (noteFileStatus(file.status())) {
            claim = {std::move(*file), hostName, number};
            setStationNumber(number);
            return true;
        }
        if (!lastFileWasLocked()) break;
    }
    return false;
}

void releaseStation() {
    if (!claim.file.isOpen()) return;
    // Were the file let go of first, a station starting meanwhile could claim it just before it is removed, and a
    // third one would then make a new file of the same number.
    claim.file.removeAndClose(claim.hostName);
}

std::string stationFileName(std::string_view name) { return numberedName(name, stationNumber()); }
std::string claimedStationFileName(std::string_view name) { return numberedName(name, claim.number); }

void startFileKeepAlive(std::string_view name) {
    constexpr std::uint64_t kIntervalMilliseconds = 1000;
    static std::atomic<int> latest{0};
    // The thread owns all it uses, so the end of the process need not wait for it. A later one takes its place.
    std::thread([hostName = toUtf8(resolveFilePath(name)), own = ++latest] {
        while (own == latest) {
            host::touchFile(hostName);
            host::sleepMilliseconds(kIntervalMilliseconds);
        }
    }).detach();
}

}  // namespace tuvak::inline runtime
