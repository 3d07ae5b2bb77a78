#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"

namespace tuvak::inline utilities {

struct ArchiveContents {
    struct Member {
        std::string name;
        std::uint64_t size = 0;
        std::uint64_t packedSize = 0;
        host::LocalTime written;
    };

    std::string comment;
    std::vector<Member> members;
};

/// Whether the name is that of a ZIP archive.
[[nodiscard]] bool isZipName(std::string_view name);

/// What a ".zpp" archive, or else a ZIP archive, holds. None after error 44, or 391 or 392 for a damaged one.
[[nodiscard]] std::optional<ArchiveContents> zipListContents(std::string_view archiveName);

/// The comment, a line for each member, and the sums.
std::vector<std::string> archiveListingLines(const ArchiveContents& contents);

}  // namespace tuvak::inline utilities
