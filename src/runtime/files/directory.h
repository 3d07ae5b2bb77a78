#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"

/// Names, directories and searches in them. Nothing here reports; `lastFileStatus()` tells why something failed.
/// Names that come back are in upper case unless names keep their case.
namespace tuvak::inline runtime {

/// A name in the form that `host/` takes, and back. A leading "::" stands for two backslashes.
std::string toHostName(std::string_view name);
std::string fromHostName(std::string_view name);

/// The name from its drive on, "C:\DIR\NAME.EXT"; that of an in-memory file begins "<>". Does not touch the disk.
std::string resolveFilePath(std::string_view name);

/// The full name as it is spelled on disk.
std::string longPathName(std::string_view name);

inline constexpr std::string_view kVirtualPrefix = "<>";

/// Whether the name begins "<>", or has no drive while the in-memory area is the current directory.
[[nodiscard]] bool isVirtualFileName(std::string_view name);

struct OpenFileEntry {
    std::string name;
    bool writable = false;
    int uses = 0;
};

/// The files that this process holds open, in the order in which they were opened.
std::vector<OpenFileEntry> openFileList();

/// Drops all in-memory files; one that is open lives on without its name until it is closed.
void virtualFilesClear();

constexpr int kAttributeReadOnly = 0x01;
constexpr int kAttributeHidden = 0x02;
constexpr int kAttributeDirectory = 0x10;
constexpr int kAttributeArchive = 0x20;

struct DirEntry {
    std::string name;  ///< without its directory
    int attributes = 0;
    std::uint64_t size = 0;
    std::int64_t written = 0;  ///< seconds since 1970
    bool link = false;         ///< a symbolic link: tree walks must not enter it

    [[nodiscard]] bool isDirectory() const { return (attributes & kAttributeDirectory) != 0; }
    host::LocalTime localTime() const { return host::toLocalTime(written); }
    /// Local date and time of the last write, each packed into 16 bits as archives store them.
    std::uint16_t packedDate() const;
    std::uint16_t packedTime() const;
};

/// The files and directories that match the wildcards of the last component, sorted, without "." and "..".
std::vector<DirEntry> findFiles(std::string_view pattern);

/// The first of `findFiles`.
[[nodiscard]] std::optional<DirEntry> dirFindOne(std::string_view pattern);

/// The next entry of a numbered search, which starts when the slot holds none and ends with the first `nullopt`.
/// Slot 0 is the thread's own. Below a root, "." and ".." come first when they match.
[[nodiscard]] std::optional<DirEntry> dirSearchNext(int slot, std::string_view pattern);
void dirSearchClose(int slot);
void dirSearchCloseAll();

enum class ListingForm { Short, Long };

/// "name.ext          1234 31.12.99 23.59", or in the long form with "31.12.1999 23:59:58".
std::string formatDirListingLine(const DirEntry& entry, ListingForm form);

/// The `kAttribute` bits of a file or directory; none when it does not exist.
[[nodiscard]] std::optional<int> fileAttributes(std::string_view name);
/// Of the bits only `kAttributeReadOnly` can be set.
[[nodiscard]] bool setFileAttributes(std::string_view name, int attributes);

/// Sets the time of the last write, in seconds since 1970.
[[nodiscard]] bool setFileTime(std::string_view name, std::int64_t written);

[[nodiscard]] bool makeDirectory(std::string_view name);
/// Makes every missing level; true when the directory exists afterwards.
[[nodiscard]] bool makeDirectories(std::string_view name);
[[nodiscard]] bool removeDirectory(std::string_view name);
[[nodiscard]] bool changeDirectory(std::string_view name);

/// "C:\DIR"; only a root ends in "\".
std::string getCurrentDirectory();

/// Drives are counted from 0 for A.
int getCurrentDrive();
[[nodiscard]] bool setCurrentDrive(int drive);

}  // namespace tuvak::inline runtime
