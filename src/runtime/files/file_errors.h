#pragma once

#include <string>
#include <string_view>

#include "host/status.h"
#include "runtime/error.h"

/// Reports of failed file operations: the file's name, the text of the error and, where known, the cause.
namespace tuvak::inline runtime {

class FileBlock;

using FileStatus = host::Status;

/// How this thread's last file operation ended. The numbers are those that programs see.
FileStatus lastFileStatus();

/// Records the outcome of a file operation and tells whether it succeeded.
bool noteFileStatus(FileStatus status);

/// Whether the last file operation failed because somebody else holds the file or the bytes.
[[nodiscard]] bool lastFileWasLocked();

/// The name in this thread's last attempt to open a file.
const std::string& lastFileName();
void setLastFileName(std::string_view name);

/// Shows the error, or hands it to the program's handler, and abandons the statement (all but error 42 do).
void reportFileErrorByName(std::string_view name, Error error);
void reportFileError(const FileBlock& block, Error error);
/// The same report for a failure that the caller gets over itself: the statement goes on.
void tellOfFileErrorByName(std::string_view name, Error error);

/// Reports for `lastFileName()`.
void reportCurrentFileError(Error error);

}  // namespace tuvak::inline runtime
