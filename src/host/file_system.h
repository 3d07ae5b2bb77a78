#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file.h"

/// Files and directories by name (see host/paths.h for the form of names).
namespace tuvak::host {

struct FileInfo {
    std::string name;  ///< the last component, as spelled on disk
    FileId id;
    std::uint64_t size = 0;    ///< 0 for a directory
    std::int64_t written = 0;  ///< seconds since 1970
    bool directory = false;
    bool readOnly = false;
    bool link = false;  ///< a symbolic link (the rest describes its target); tree walks must not enter it
};

Result<FileInfo> fileInfo(std::string_view name);

/// The entries that match the last component of the pattern, sorted without regard to case; never "." or "..".
Result<std::vector<FileInfo>> listDirectory(std::string_view pattern);

/// The next four fail with `Sharing` while a file concerned is held open through a `File`.
Status removeFile(std::string_view name);
/// Moves a file or directory into the desktop's trash.
Status moveToTrash(std::string_view name);
/// Renames or moves a file or directory. Fails with `Exists` rather than replace anything.
Status renameFile(std::string_view from, std::string_view to);
/// Renames a file over `to` in one step. An existing `to` hands on its spelling and permissions.
Status replaceFile(std::string_view from, std::string_view to);
/// The same for a `to` that `held` has open and goes on holding, so that nobody can open the old file in between;
/// `Sharing` while anybody else has it open.
Status replaceHeldFile(std::string_view from, std::string_view to, const File& held);

/// Sets the times of a file to now, without opening it and so without getting in anybody's way.
void touchFile(std::string_view name);

Status makeDirectory(std::string_view name);
Status removeDirectory(std::string_view name);

Status setReadOnly(std::string_view name, bool readOnly);
Status setWriteTime(std::string_view name, std::int64_t secondsSince1970);

struct VolumeInfo {
    std::string label;
    std::string fileSystem;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;  ///< what this user may still take
    bool remote = false;          ///< NFS or SMB
    bool optical = false;
    bool readOnly = false;
};

/// Describes the volume on which a file or directory lies.
Result<VolumeInfo> volumeInfo(std::string_view name);

}  // namespace tuvak::host
