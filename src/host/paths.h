#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/status.h"

/// Drives and names.
///
/// Every `name` in this layer is what a program writes, in UTF-8: "C:\DIR\NAME.EXT", "\DIR\NAME", "D:NAME" or
/// "NAME", with either slash. C: is the root of the file system, and the environment variable TUVAK_DRIVES
/// ("D=/srv/data;E=/media/disk") maps more letters. Each component is looked up exactly, then without case.
/// A `path` is the system's own form, "/dir/name.ext".
namespace tuvak::host {

/// The absolute form "C:\DIR\NAME" with "." and ".." folded away. Does not touch the disk. Only a root ends in "\".
std::string fullName(std::string_view name);

/// The system path of a name, in the spelling found on disk. The last component need not exist.
Result<std::string> nativePath(std::string_view name);

/// The name under which programs see a system path (on drive C:).
std::string nameOfNativePath(std::string_view path);

/// `fullName` with each existing component spelled as it is on disk.
std::string nameOnDisk(std::string_view name);

/// Upper-case letter of the current drive.
char currentDrive();
Status setCurrentDrive(char letter);

/// The current directory as a full name, of the current drive or of the given one (its root if never changed).
std::string currentDirectory();
std::string currentDirectory(char letter);

/// Enters a directory; its drive becomes the current one.
Status changeDirectory(std::string_view name);

/// Matches one component against "*" and "?" without regard to case. "*.*" also matches a name without a dot, and
/// "*." only such names.
[[nodiscard]] bool matchesWildcards(std::string_view pattern, std::string_view name);

/// The form in which two names that differ only in case are equal.
std::string foldCase(std::string_view name);

/// While one lives, a folder that this thread lists to find a name spelt in another case is listed once and the
/// listing kept, until this process makes, renames or removes a name through this layer. What other processes change
/// meanwhile is not seen, so it is held only around work that looks for many names at one moment, as the start-up
/// does for its configuration. An inner one takes the outer one's place until it ends.
class ListingMemo {
public:
    ListingMemo();
    ~ListingMemo();
    ListingMemo(const ListingMemo&) = delete;
    ListingMemo& operator=(const ListingMemo&) = delete;

    struct Listings;

private:
    std::unique_ptr<Listings> listings_;
    Listings* outer_;
};

/// Called where the name at a system path is made, renamed or removed: the memo in force forgets the listings that
/// the change can alter.
void forgetListings(std::string_view path);

}  // namespace tuvak::host
