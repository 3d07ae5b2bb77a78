#include "runtime/files/directory.h"

#include <fmt/core.h>

#include <algorithm>
#include <deque>
#include <map>

#include "host/file_system.h"
#include "host/paths.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/open_files.h"
#include "runtime/files/page_cache.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/process_state.h"
#include "runtime/settings.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {
namespace {

constexpr int kPackedBaseYear = 1980;
constexpr int kPackedLastYear = 2107;
constexpr std::size_t kRootLength = 3;  ///< of "C:\"

/// The entries that a running search has yet to give.
using Search = std::deque<DirEntry>;

}  // namespace

/// Running searches by their slot.
struct DirectorySearches {
    std::mutex mutex;
    std::map<int, Search> bySlot;
};

namespace {

/// Slot 0 is the thread's own; the numbered slots are shared by all threads.
DirectorySearches& numberedSearches() { return runtimeProcess().numberedSearches.get(); }

DirectorySearches& searchesOf(int slot) {
    return slot == 0 ? runtimeThread().directorySearches.get() : numberedSearches();
}

DirEntry entryOf(const host::FileInfo& info) {
    return {.name = fromHostName(info.name),
            .attributes = (info.directory ? kAttributeDirectory : kAttributeArchive) |
                          (info.readOnly ? kAttributeReadOnly : 0) |
                          (info.name.starts_with('.') ? kAttributeHidden : 0),
            .size = info.size,
            .written = info.written,
            .link = info.link};
}

Search startSearch(std::string_view pattern) {
    const std::vector<DirEntry> found = findFiles(pattern);
    Search search(found.begin(), found.end());
    const std::string full = toUtf8(resolveFilePath(pattern));
    const std::size_t nameStart = full.rfind('\\') + 1;
    if (isVirtualFileName(full) || nameStart <= kRootLength || !host::matchesWildcards(full.substr(nameStart), "")) {
        return search;
    }
    if (const auto directory = host::fileInfo(full.substr(0, nameStart)); directory && directory->directory) {
        for (const char* name : {"..", "."}) {
            search.push_front({.name = name, .attributes = kAttributeDirectory, .written = directory->written});
        }
    }
    return search;
}

char driveLetter(int drive) { return drive >= 0 && drive <= 'Z' - 'A' ? static_cast<char>('A' + drive) : '?'; }

}  // namespace

std::string toHostName(std::string_view name) { return toUtf8(copyPathFolded(name)); }

std::string fromHostName(std::string_view name) {
    return settings().files.namesKeepCase ? fromUtf8(name) : toUpperCz(fromUtf8(name));
}

std::string resolveFilePath(std::string_view name) {
    name = trim(name);
    if (name.empty()) return {};
    if (!isVirtualFileName(name)) return fromHostName(host::fullName(toHostName(name)));
    if (name.starts_with(kVirtualPrefix)) name.remove_prefix(kVirtualPrefix.size());
    if (name.ends_with('.') && !name.ends_with("*.")) name.remove_suffix(1);
    return std::string(kVirtualPrefix) + copyPathFolded(name);
}

std::string longPathName(std::string_view name) {
    return isVirtualFileName(name) ? resolveFilePath(name) : fromUtf8(host::nameOnDisk(toHostName(name)));
}

bool isVirtualFileName(std::string_view name) {
    return name.starts_with(kVirtualPrefix) ||
           (settings().files.inMemoryDirectory && (name.size() < 2 || name[1] != ':'));
}

std::uint16_t DirEntry::packedDate() const {
    const host::LocalTime time = localTime();
    const int year = std::clamp(time.year, kPackedBaseYear, kPackedLastYear) - kPackedBaseYear;
    return static_cast<std::uint16_t>(year << 9 | time.month << 5 | time.day);
}

std::uint16_t DirEntry::packedTime() const {
    const host::LocalTime time = localTime();
    return static_cast<std::uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
}

std::vector<DirEntry> findFiles(std::string_view pattern) {
    pattern = trim(pattern);
    std::vector<DirEntry> entries;
    if (!pattern.empty() && isVirtualFileName(pattern)) {
        entries = virtualFileFind(resolveFilePath(pattern));
    } else {
        recheckAllCaches();
        const auto found = host::listDirectory(toHostName(pattern));
        if (!noteFileStatus(found.status())) return {};
        std::ranges::transform(*found, std::back_inserter(entries), entryOf);
    }
    noteFileStatus(entries.empty() ? FileStatus::NoFile : FileStatus::Ok);
    return entries;
}

std::optional<DirEntry> dirFindOne(std::string_view pattern) {
    std::vector<DirEntry> entries = findFiles(pattern);
    if (entries.empty()) return std::nullopt;
    return std::move(entries.front());
}

std::optional<DirEntry> dirSearchNext(int slot, std::string_view pattern) {
    DirectorySearches& searches = searchesOf(slot);
    const std::lock_guard lock(searches.mutex);
    if (!searches.bySlot.contains(slot)) searches.bySlot[slot] = startSearch(pattern);
    Search& search = searches.bySlot[slot];
    if (search.empty()) {
        searches.bySlot.erase(slot);
        return std::nullopt;
    }
    DirEntry entry = std::move(search.front());
    search.pop_front();
    return entry;
}

void dirSearchClose(int slot) {
    DirectorySearches& searches = searchesOf(slot);
    const std::lock_guard lock(searches.mutex);
    searches.bySlot.erase(slot);
}

void dirSearchCloseAll() {
    dirSearchClose(0);
    const std::lock_guard lock(numberedSearches().mutex);
    numberedSearches().bySlot.clear();
}

std::string formatDirListingLine(const DirEntry& entry, ListingForm form) {
    constexpr std::size_t kNameWidth = 12;
    std::string name = entry.name;
    if (entry.isDirectory() && name.find('.') == std::string::npos) name += ".dir";
    if (!settings().files.namesKeepCase) name = toLowerCz(name);
    name.resize(std::min(name.size(), characterOffset(name, kNameWidth)));
    name.append(kNameWidth - characterCount(name), ' ');

    const host::LocalTime time = entry.localTime();
    const std::string start = name + fmt::format("{:10} {:02}.{:02}.", entry.size, time.day, time.month);
    if (form == ListingForm::Short) {
        return start + fmt::format("{:02} {:02}.{:02}", time.year % 100, time.hour, time.minute);
    }
    return start + fmt::format("{:04} {:02}:{:02}:{:02}", time.year, time.hour, time.minute, time.second / 2 * 2);
}

std::optional<int> fileAttributes(std::string_view name) {
    if (name.find_first_of("*?") != std::string_view::npos) {
        noteFileStatus(FileStatus::BadName);
        return std::nullopt;
    }
    if (isVirtualFileName(name)) return dirFindOne(name) ? std::optional(kAttributeArchive) : std::nullopt;
    recheckAllCaches();
    const auto info = host::fileInfo(toHostName(name));
    return noteFileStatus(info.status()) ? std::optional(entryOf(*info).attributes) : std::nullopt;
}

bool setFileAttributes(std::string_view name, int attributes) {
    if (isVirtualFileName(name)) return noteFileStatus(FileStatus::Denied);
    return noteFileStatus(host::setReadOnly(toHostName(name), (attributes & kAttributeReadOnly) != 0));
}

bool setFileTime(std::string_view name, std::int64_t written) {
    return isVirtualFileName(name) || noteFileStatus(host::setWriteTime(toHostName(name), written));
}

bool makeDirectory(std::string_view name) {
    return noteFileStatus(name.starts_with(kVirtualPrefix) ? FileStatus::BadName
                                                           : host::makeDirectory(toHostName(name)));
}

bool makeDirectories(std::string_view name) {
    if (name.empty() || name.starts_with(kVirtualPrefix)) return noteFileStatus(FileStatus::BadName);
    const std::string full = host::fullName(toHostName(name)) + '\\';
    for (std::size_t end = full.find('\\', kRootLength); end != std::string::npos; end = full.find('\\', end + 1)) {
        noteFileStatus(host::makeDirectory(full.substr(0, end)));
    }
    const auto info = host::fileInfo(full);
    return info && info->directory && noteFileStatus(FileStatus::Ok);
}

bool removeDirectory(std::string_view name) {
    dirSearchClose(0);
    return noteFileStatus(host::removeDirectory(toHostName(name)));
}

bool changeDirectory(std::string_view name) { return noteFileStatus(host::changeDirectory(toHostName(name))); }

std::string getCurrentDirectory() { return fromHostName(host::currentDirectory()); }

int getCurrentDrive() { return host::currentDrive() - 'A'; }
bool setCurrentDrive(int drive) { return noteFileStatus(host::setCurrentDrive(driveLetter(drive))); }

}  // namespace tuvak::inline runtime
