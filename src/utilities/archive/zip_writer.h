#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writing ZIP archives. An archive takes its name only when it is whole. A source that cannot be opened is left out
// and reported (error 44) at the end; an archive that cannot be created is error 48, one too large for the format 120.

namespace tuvak::inline utilities {

struct ZipSource {
    std::string path;
    std::string storedName;  ///< with either slash
};

/// Writes a new archive of these files and directory entries, in the order of their names. A password scrambles it.
[[nodiscard]] bool zipAddFileList(std::vector<ZipSource> sources, std::string_view archiveName,
                                  std::string_view password = {});

}  // namespace tuvak::inline utilities
