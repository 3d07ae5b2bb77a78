#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/files/directory.h"
#include "utilities/file_tool/request.h"

// What the operations of the file tool share.

namespace tuvak::inline runtime {
struct FileSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline utilities {

struct SourceFile {
    std::string path;          ///< the full name
    std::string subdirectory;  ///< below the place where the search began; empty, or ends in a backslash
    DirEntry entry;
    bool ofTree = false;  ///< found in a directory that the source named

    std::string relativeName() const { return subdirectory + entry.name; }
};

class FileJob {
public:
    FileJob(const FileRequest& request, const FileSettings& files)
        : request_(request), files_(files), confirm_(request.confirm) {}

    const FileRequest& request() const { return request_; }
    /// The file settings of the thread that runs the job: the access code of what anybody may run.
    const FileSettings& files() const { return files_; }

    /// What the sources match, with each directory behind its content. None after the report of a missing source.
    [[nodiscard]] std::optional<std::vector<SourceFile>> findSources() const;

    /// The output channel that the target names, if it is a device.
    [[nodiscard]] std::optional<int> targetChannel() const;

    /// The target as a directory with its final backslash, if it is one.
    [[nodiscard]] std::optional<std::string> targetDirectory() const;

    /// The full name that the target stands for with this source.
    std::string targetOf(const SourceFile& source) const;

    /// Asks about a file while the job wants confirmations and "all" has not been answered.
    Consent askToDelete(std::string_view name);
    Consent askToOverwrite(std::string_view name);

private:
    [[nodiscard]] bool findMatches(const std::string& source, std::vector<SourceFile>& found) const;
    void collect(const SourceFile& place, const std::string& mask, std::vector<SourceFile>& found) const;
    [[nodiscard]] bool wants(const DirEntry& entry) const;
    Consent askAbout(const std::string& question);

    const FileRequest& request_;
    const FileSettings& files_;
    bool confirm_;
};

[[nodiscard]] bool isDirectoryName(std::string_view name);

/// Copies, appends, recodes, enciphers and deciphers. Sources that have one target are joined in it.
[[nodiscard]] bool copyFiles(FileJob& job, const std::vector<SourceFile>& sources);

}  // namespace tuvak::inline utilities
