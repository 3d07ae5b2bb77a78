#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/file_block.h"

/// Operations on whole files, on disk or in memory. Unless one says otherwise it reports nothing, and
/// `lastFileStatus()` tells why it failed. A file that anybody holds open cannot be deleted, renamed or replaced.
namespace tuvak::inline runtime {

/// Whether a file (not a directory) of exactly this name exists.
[[nodiscard]] bool fileExists(std::string_view name);

/// Deletes a file, or moves it to the trash while direct deletion is off.
[[nodiscard]] bool deleteWithRetry(std::string_view name);
[[nodiscard]] bool deleteToRecycleBin(std::string_view name);

/// Deletes one of the system's own work files: never to the trash, without retries, keeping `lastFileStatus()`.
void discardWorkFile(std::string_view name);

/// Fails when the new name exists.
[[nodiscard]] bool renameFile(std::string_view oldName, std::string_view newName);

/// Renames a file over another, which need not exist, in one step.
[[nodiscard]] bool replaceFile(std::string_view source, std::string_view target);

/// Renames a file over the one that `held` has open, which goes on holding it until it is closed: so nobody else can
/// open the old file in between. Fails as locked (and retries as `replaceFile` does) while anybody else has it open.
[[nodiscard]] bool replaceOpenFile(std::string_view source, FileBlock& held);

/// All bytes of a file as they are stored. A failed read is reported, a failed open is not.
[[nodiscard]] std::optional<std::string> readWholeFile(std::string_view name);

/// Stores the bytes as they are, through a `WorkFile`. Reports its failure.
[[nodiscard]] bool writeWholeFile(std::string_view name, std::string_view bytes);

/// Copies a file byte for byte, through a `WorkFile`. Reports its failure (error 44 when the source does not open).
[[nodiscard]] bool copyFile(std::string_view source, std::string_view target);

/// Writes a file under a work name and gives it its real name only when it is whole. Without a `commit` the work
/// file is removed and the target stays as it was.
class WorkFile {
public:
    WorkFile() = default;
    WorkFile(WorkFile&& other) noexcept;
    WorkFile& operator=(WorkFile&& other) noexcept;
    ~WorkFile();

    /// Creates the work file beside the target as `openFileRetry` does, with a write buffer. Without a work name an
    /// unused one is chosen. Reports nothing; `lastFileName()` is the target.
    [[nodiscard]] bool open(std::string_view target, std::string_view workName = {});

    /// Like `open`, but enciphered and reporting as `files::create` is.
    [[nodiscard]] bool openText(std::string_view target);

    FileBlock& file() { return file_; }
    const std::string& workName() const { return workName_; }
    const std::string& target() const { return target_; }

    /// Closes the file, if it is still open, and puts it in the target's place. Reports its failure.
    [[nodiscard]] bool commit();
    void discard();
    /// Gives up the work file without removing it.
    void release() { workName_.clear(); }

private:
    FileBlock file_;
    std::string workName_;
    std::string target_;
};

}  // namespace tuvak::inline runtime
