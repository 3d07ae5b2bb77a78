#include "runtime/files/station.h"

#include <fmt/core.h>

#include <atomic>
#include <thread>

#include "host/clock.h"
#include "host/file_system.h"
#include "host/paths.h"
#include "host/private_file.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/process_state.h"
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

}  // namespace

struct Station {
    /// As `placeStation` was told it; empty before.
    std::string startDirectory;
    bool startDirectoryNamed = false;
    Claim claim;
};

namespace {

Station& station() { return runtimeProcess().placedStation.get(); }

std::string workDirectory() {
    const std::string& directory = station().startDirectory;
    return directory.empty() ? getCurrentDirectory() + '\\' : directory;
}

/// A start directory that was named is shared by the stations that name it; without one, the user's own folder
/// serves, and the current one holds only what programs write. Parts of the system that run without the start-up,
/// which places the station, keep to the current one.
bool usesOwnFolders() { return !station().startDirectoryNamed && !station().startDirectory.empty(); }

std::string ownFolder(host::Result<std::string> (*make)()) {
    if (!usesOwnFolders()) return workDirectory();
    const host::Result<std::string> folder = make();
    return folder ? fromHostName(host::nameOfNativePath(*folder)) + '\\' : workDirectory();
}

std::string numberedName(std::string_view pattern, int number) {
    std::string name(pattern);
    if (name.size() >= kNumberStart + kNumberWidth)
        name.replace(kNumberStart, kNumberWidth, fmt::format("{:03}", number));
    return name;
}

std::string historyFolder() { return ownFolder(host::privateStateFolder); }

}  // namespace

void placeStation(const PathSettings& paths) {
    station().startDirectory = paths.startDirectory;
    station().startDirectoryNamed = paths.startDirectoryNamed;
}

bool claimStation() {
    station().claim = {.number = configuredStationNumber()};
    const std::string folder = ownFolder(host::privateTemporaryFolder);
    int number = station().claim.number;
    for (int tries = 0; tries <= kHighestStation; ++tries, number = number > 0 ? number - 1 : kHighestStation) {
        setLastFileName(folder + fmt::format("redir{:03}.tmp", number));
        const std::string hostName = toHostName(lastFileName());
        auto file =
            host::File::open(hostName, host::Access::ReadWrite, host::Share::None, host::Creation::OpenOrCreate);
        if (noteFileStatus(file.status())) {
            closeHistoryToOthers(lastFileName());
            station().claim = {std::move(*file), hostName, number};
            setStationNumber(number);
            return true;
        }
        if (!lastFileWasLocked()) break;
    }
    return false;
}

void releaseStation() {
    if (!station().claim.file.isOpen()) return;
    // Were the file let go of first, a station starting meanwhile could claim it just before it is removed, and a
    // third one would then make a new file of the same number.
    station().claim.file.removeAndClose(station().claim.hostName);
}

std::string stationFileName(std::string_view name) { return workDirectory() + numberedName(name, stationNumber()); }

std::string historyFileName(std::string_view name) { return historyFolder() + numberedName(name, stationNumber()); }

std::string claimedHistoryFileName(std::string_view name) {
    return historyFolder() + numberedName(name, station().claim.number);
}

void closeHistoryToOthers(std::string_view name) {
    if (!usesOwnFolders()) return;
    if (const auto path = host::nativePath(toHostName(resolveFilePath(name)))) std::ignore = host::makeOwnerOnly(*path);
}

void startFileKeepAlive(std::string_view name) {
    constexpr std::uint64_t kIntervalMilliseconds = 1000;
    // The thread owns all it uses, so the end of the process need not wait for it. A later one takes its place.
    std::thread([hostName = toUtf8(resolveFilePath(name)), own = ++runtimeProcess().latestKeepAlive] {
        while (own == runtimeProcess().latestKeepAlive) {
            host::touchFile(hostName);
            host::sleepMilliseconds(kIntervalMilliseconds);
        }
    }).detach();
}

}  // namespace tuvak::inline runtime
