/*
 * Puts system answers into this layer's terms: error numbers become statuses, and paths are split
 * and compared as text. Only realPath looks at the disk.
 */
#include "host/posix.h"

#include <linux/magic.h>

#include <climits>
#include <cstdlib>

namespace tuvak::host {

Status statusOfErrno(int error) {
    switch (error) {
        case ENOENT: return Status::NoFile;
        case ENOTDIR:
        case ELOOP: return Status::NoPath;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return Status::Denied;
        case EBADF: return Status::BadHandle;
        case EEXIST: return Status::Exists;
        case EMFILE:
        case ENFILE: return Status::TooManyFiles;
        case EBUSY:
        case ETXTBSY: return Status::Sharing;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Status::DiskFull;
        case ENAMETOOLONG: return Status::BadName;
        case ENOTEMPTY: return Status::NotEmpty;
        default: return Status::Failure;
    }
}

bool isRemoteFileSystem(long type) {
    // Keeping the low 32 bits lets a magic number with its top bit set match even if it arrives
    // sign-extended.
    const auto magic = static_cast<unsigned>(type);
    return magic == NFS_SUPER_MAGIC || magic == SMB_SUPER_MAGIC || magic == CIFS_SUPER_MAGIC ||
           magic == SMB2_SUPER_MAGIC;
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : "";
}

std::string parentPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // "/a/b" gives "/a", while "/a" and a bare "a" both give "/".
    return slash == 0 || slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash));
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string_view lastComponent(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool isBelow(std::string_view path, std::string_view directory) {
    if (directory == "/") return true;
    // The slash check keeps "/srv/database" from counting as below "/srv/data".
    return path.starts_with(directory) && (path.size() == directory.size() || path[directory.size()] == '/');
}

}  // namespace tuvak::host
