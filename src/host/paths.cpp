#include "host/paths.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/posix.h"
#include "host/process_state.h"
#include "host/system.h"
#include "host/testing.h"

namespace tuvak::host {
namespace {

constexpr char kSystemDrive = 'C';
constexpr char kNetworkDrive = '\\';  ///< stands for the drive of "\\server\share", which nothing is mapped to
constexpr std::string_view kSlashes = "\\/";

using Components = std::vector<std::string>;

struct Location {
    char drive = kSystemDrive;
    Components components;
};

}  // namespace

/// The directory of the process is that of the current drive; the other drives remember theirs here.
struct Drives {
    std::mutex mutex;
    char current = kSystemDrive;
    std::map<char, Components> remembered;
};

namespace {

Drives& drives() { return hostProcess().drives.get(); }

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
[[nodiscard]] bool isDriveLetter(char c) { return upperLetter(c) >= 'A' && upperLetter(c) <= 'Z'; }
[[nodiscard]] bool isSlash(char c) { return c == '\\' || c == '/'; }

std::optional<std::string> rootOf(char drive) {
    if (drive == kSystemDrive) return "/";
    const char* setting = std::getenv("TUVAK_DRIVES");
    for (std::string_view rest = setting ? setting : ""; !rest.empty();) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos || upperLetter(entry[0]) != drive) continue;
        std::string root = realPath(std::string(entry.substr(equals + 1)));
        if (!root.empty()) return root;
    }
    return std::nullopt;
}

/// Blanks and dots at the end of a component are no part of it: "readme." is "readme".
void appendComponents(Components& components, std::string_view text) {
    while (!text.empty()) {
        std::string_view part = text.substr(0, text.find_first_of(kSlashes));
        text.remove_prefix(std::min(text.size(), part.size() + 1));
        part = part.substr(0, part.find_last_not_of(' ') + 1);
        if (part == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        if (part.find_first_of("*?") == std::string_view::npos) part = part.substr(0, part.find_last_not_of(". ") + 1);
        if (!part.empty()) components.emplace_back(part);
    }
}

Components splitNative(std::string_view path) {
    Components components;
    while (!path.empty()) {
        const std::string_view part = path.substr(0, path.find('/'));
        path.remove_prefix(std::min(path.size(), part.size() + 1));
        if (!part.empty()) components.emplace_back(part);
    }
    return components;
}

Location currentLocation() {
    char buffer[PATH_MAX];
    const std::string_view path = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    const std::lock_guard lock(drives().mutex);
    const char drive = drives().current;
    if (const auto root = rootOf(drive); root && isBelow(path, *root)) {
        return {drive, splitNative(path.substr(root->size()))};
    }
    return {kSystemDrive, splitNative(path)};
}

Location locationOfDrive(char drive) {
    if (Location current = currentLocation(); current.drive == drive) return current;
    const std::lock_guard lock(drives().mutex);
    return {drive, drives().remembered[drive]};
}

Location locate(std::string_view name) {
    Location location;
    if (name.size() >= 2 && name[1] == ':' && isDriveLetter(name[0])) {
        location.drive = upperLetter(name[0]);
        name.remove_prefix(2);
        if (name.empty() || !isSlash(name[0])) location = locationOfDrive(location.drive);
    } else if (name.starts_with("\\\\")) {
        location.drive = kNetworkDrive;
    } else {
        location = currentLocation();
        if (!name.empty() && isSlash(name[0])) location.components.clear();
    }
    appendComponents(location.components, name);
    return location;
}

std::string nameOf(const Location& location) {
    std::string name = location.drive == kNetworkDrive ? "\\" : std::string{location.drive, ':'};
    for (const std::string& component : location.components) name.append(1, '\\').append(component);
    return location.components.empty() ? name + '\\' : name;
}

std::string joinPath(const std::string& directory, std::string_view component) {
    return (directory == "/" ? "" : directory) + '/' + std::string(component);
}

[[nodiscard]] bool exists(const std::string& path) {
    struct stat facts;
    return ::lstat(path.c_str(), &facts) == 0;
}

/// Of the names that differ from a component only in case, the first in byte order, so that every station takes the
/// same.
class SpellingSearch {
public:
    explicit SpellingSearch(std::string_view component) : wanted_(foldCase(component)) {}

    void offer(std::string_view name) {
        if (name.size() == wanted_.size() && (!found_ || name < *found_) && foldCase(name) == wanted_) found_ = name;
    }
    std::optional<std::string>& found() { return found_; }

private:
    std::string wanted_;
    std::optional<std::string> found_;
};

/// Calls `each` with the name of every entry of a directory; false when it cannot be read.
template <typename Each>
bool readListing(const std::string& directory, Each each) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return false;
    while (const dirent* entry = ::readdir(listing)) each(std::string_view(entry->d_name));
    ::closedir(listing);
    return true;
}

}  // namespace

/// The listings that a memo keeps, by the path of their directory; none for one that could not be read.
struct ListingMemo::Listings {
    std::map<std::string, std::optional<std::vector<std::string>>, std::less<>> byDirectory;
};

namespace {

/// The memo of this thread that is in force, if any. Only the thread that made it reads or changes it.
constinit thread_local ListingMemo::Listings* memoInForce = nullptr;

const std::optional<std::vector<std::string>>& memorisedListing(const std::string& directory) {
    auto& byDirectory = memoInForce->byDirectory;
    if (const auto known = byDirectory.find(directory); known != byDirectory.end()) return known->second;
    std::vector<std::string> names;
    const bool read = readListing(directory, [&](std::string_view name) { names.emplace_back(name); });
    return byDirectory.emplace(directory, read ? std::optional(std::move(names)) : std::nullopt).first->second;
}

/// The spelling in `directory` of a component that is not there as it is spelt.
std::optional<std::string> spellingInListing(const std::string& directory, const std::string& component) {
    SpellingSearch search(component);
    if (memoInForce) {
        if (const auto& names = memorisedListing(directory)) {
            for (const std::string& name : *names) search.offer(name);
        }
    } else {
        readListing(directory, [&](std::string_view name) { search.offer(name); });
    }
    return std::move(search.found());
}

std::optional<std::string> spellingOnDisk(const std::string& directory, const std::string& component) {
    if (exists(joinPath(directory, component))) return component;
    return spellingInListing(directory, component);
}

/// Respells the components as they are on disk and gives the path.
Result<std::string> resolve(Location& location) {
    const auto root = rootOf(location.drive);
    if (!root) return Status::NoPath;
    std::string path = *root;
    for (const std::string& component : location.components) path = joinPath(path, component);
    if (path.find('\0') != std::string::npos) return Status::BadName;
    if (exists(path)) return path;

    // Mostly the directory is spelt as it stands, and only the last component needs to be looked for.
    path = *root;
    for (std::size_t at = 0; at + 1 < location.components.size(); ++at) path = joinPath(path, location.components[at]);
    if (!location.components.empty() && exists(path)) {
        std::string& last = location.components.back();
        if (auto spelling = spellingInListing(path, last)) last = std::move(*spelling);
        return joinPath(path, last);
    }

    path = *root;
    for (std::string& component : location.components) {
        if (auto spelling = spellingOnDisk(path, component)) {
            component = std::move(*spelling);
        } else if (&component != &location.components.back()) {
            return Status::NoPath;
        }
        path = joinPath(path, component);
    }
    return path;
}

Status enter(Location location) {
    const auto path = resolve(location);
    if (!path) return path.status();
    if (!isWithinConfinement(*path)) return Status::Denied;
    Location left = currentLocation();
    if (::chdir(path->c_str()) != 0) return errno == ENOENT ? Status::NoPath : statusOfErrno();
    const std::lock_guard lock(drives().mutex);
    drives().remembered[left.drive] = std::move(left.components);
    drives().current = location.drive;
    return Status::Ok;
}

[[nodiscard]] constexpr bool isContinuationByte(char c) { return (c & 0xC0) == 0x80; }

std::size_t nextCharacter(std::string_view text, std::size_t position) {
    do {
        ++position;
    } while (position < text.size() && isContinuationByte(text[position]));
    return position;
}

/// A "?" also matches nothing at the end of the name or before a dot, so "a??.txt" finds "a.txt".
[[nodiscard]] bool matchesFolded(std::string_view pattern, std::string_view name) {
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t afterStar = kNone;
    std::size_t starEnd = 0;
    while (p < pattern.size() || n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starEnd = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            if (n < name.size() && name[n] != '.') n = nextCharacter(name, n);
        } else if (p < pattern.size() && n < name.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (afterStar != kNone && starEnd < name.size()) {
            p = afterStar;
            n = starEnd = nextCharacter(name, starEnd);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

ListingMemo::ListingMemo() : listings_(std::make_unique<Listings>()), outer_(memoInForce) {
    memoInForce = listings_.get();
}

ListingMemo::~ListingMemo() { memoInForce = outer_; }

void forgetListings(std::string_view path) {
    if (!memoInForce) return;
    // The folder that holds the name, the name itself if it is a folder, and the folders below it.
    const std::string parent = parentPath(path);
    std::erase_if(memoInForce->byDirectory,
                  [&](const auto& entry) { return entry.first == parent || isBelow(entry.first, path); });
}

std::string fullName(std::string_view name) { return nameOf(locate(name)); }

Result<std::string> nativePathFor(std::string_view name, Purpose purpose) {
    if (name.empty()) return Status::NoPath;
    Location location = locate(name);
    auto path = resolve(location);
    // A name that is asked for to be changed may be about to be made, renamed or removed.
    if (path && purpose == Purpose::Change) forgetListings(*path);
    if (!path || isWithinConfinement(*path)) return path;
    if (purpose == Purpose::Read && nameOfNativePath(parentPath(*path)) == programDirectory()) return path;
    return Status::Denied;
}

Result<std::string> nativePath(std::string_view name) { return nativePathFor(name, Purpose::Change); }

std::string nameOfNativePath(std::string_view path) {
    if (!path.starts_with('/')) return fullName(path);
    return nameOf({kSystemDrive, splitNative(path)});
}

std::string nameOnDisk(std::string_view name) {
    Location location = locate(name);
    (void)resolve(location);
    return nameOf(location);
}

char currentDrive() { return currentLocation().drive; }

Status setCurrentDrive(char letter) {
    if (!isDriveLetter(letter)) return Status::NoPath;
    const char drive = upperLetter(letter);
    return enter(locationOfDrive(drive)) == Status::Ok ? Status::Ok : enter({drive, {}});
}

std::string currentDirectory() { return nameOf(currentLocation()); }
std::string currentDirectory(char letter) { return nameOf(locationOfDrive(upperLetter(letter))); }

Status changeDirectory(std::string_view name) { return name.empty() ? Status::NoPath : enter(locate(name)); }

bool matchesWildcards(std::string_view pattern, std::string_view name) {
    const std::string wanted = foldCase(pattern);
    const std::string folded = foldCase(name);
    // A name without a dot counts as having an empty extension.
    return matchesFolded(wanted, folded) ||
           (folded.find('.') == std::string::npos && matchesFolded(wanted, folded + '.'));
}

std::string foldCase(std::string_view name) {
    constexpr wint_t kFirstTwoByteCode = 0x80;
    constexpr wint_t kFirstThreeByteCode = 0x800;
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char c = folded[i];
        if (c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c - 'A' + 'a');
        // The Latin, Greek and Cyrillic letters all take two bytes.
        if ((c & 0xE0) != 0xC0 || i + 1 == folded.size() || !isContinuationByte(folded[i + 1])) continue;
        // Made when a name first needs it: reading the locale's files is a good part of a short run.
        static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (!unicode) continue;
        const wint_t lower = ::towlower_l(static_cast<wint_t>((c & 0x1F) << 6 | (folded[i + 1] & 0x3F)), unicode);
        if (lower < kFirstTwoByteCode || lower >= kFirstThreeByteCode) continue;
        folded[i] = static_cast<char>(0xC0 | lower >> 6);
        folded[++i] = static_cast<char>(0x80 | (lower & 0x3F));
    }
    return folded;
}

}  // namespace tuvak::host
