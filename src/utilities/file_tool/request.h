#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/archive/extraction.h"

namespace tuvak::inline runtime {
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline utilities {

enum class FileOperation {
    None,
    Copy,
    CopyMissing,  ///< only sources whose target does not exist
    CopyNewer,
    AppendText,
    AppendBinary,
    Encipher,
    Decipher,
    Rename,
    RenameDirectories,
    Delete,
    DeleteWithDirectories,
    Recycle,
    List,
    ListWithDirectories,
    Describe,
    FreeSpace,
    Pack,
    Unpack,
    DiskUtility,
};

/// What the file tool does about a file that cannot be opened.
enum class OnFailure { Report, Skip, Ask };

/// Between the numbers of two code pages, or these two.
struct Recoding {
    static constexpr int kUtf8 = 7;
    static constexpr int kUtf16 = 8;

    int from = 0;
    int to = 0;
};

/// One job of the file tool. The names are taken as they are; only wildcards in them have a meaning.
struct FileRequest {
    FileOperation operation = FileOperation::Copy;
    std::string target;  ///< a file, a pattern, a directory or a device; may be empty
    std::vector<std::string> sources;

    std::string password;
    std::optional<Recoding> recoding;
    bool appendMembers = false;
    bool walkTrees = false;
    std::string directory;  ///< the current one for this job
    ExtensionFilter extensions;
    // Times are seconds since 1970.
    std::optional<std::int64_t> writtenFrom;
    std::optional<std::int64_t> writtenBefore;
    std::optional<std::int64_t> targetTime;
    OnFailure onFailure = OnFailure::Report;
    bool confirm = false;  ///< ask before a file is replaced or deleted
};

/// Reads "[target=]source[,source...][/switch...]" under the settings that give the defaults of its switches. None
/// after an error.
[[nodiscard]] std::optional<FileRequest> parseFileRequest(std::string_view line, const Settings& current);

/// Where the switches at the end of such a line begin.
std::size_t findSwitches(std::string_view line);

}  // namespace tuvak::inline utilities
