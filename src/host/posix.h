#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "host/file.h"

/// What the sources of this layer share. Nothing above it includes this file.
namespace tuvak::host {

Status statusOfErrno(int error = errno);

/// `Ok` for a call that answered 0 or more, else the status of `errno`.
inline Status statusOfCall(long result) { return result >= 0 ? Status::Ok : statusOfErrno(); }

/// Repeats a call for as long as a signal interrupts it.
template <class Call>
auto uninterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

inline FileId idOf(const struct stat& facts) { return {facts.st_dev, facts.st_ino}; }

/// `nativePath` for the two purposes that confinement tells apart: the program's own files may always be read.
enum class Purpose { Read, Change };
Result<std::string> nativePathFor(std::string_view name, Purpose purpose);

/// Whether any `File`, of any process, holds the file open.
bool isHeldOpen(const std::string& path);

[[nodiscard]] bool isRemoteFileSystem(long type);

/// The path with its links resolved; empty when it does not exist.
std::string realPath(const std::string& path);

/// The text before and behind the last slash.
std::string parentPath(std::string_view path);
std::string_view lastComponent(std::string_view path);

/// Whether `path` is `directory` or lies below it.
[[nodiscard]] bool isBelow(std::string_view path, std::string_view directory);

}  // namespace tuvak::host
