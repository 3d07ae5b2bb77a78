#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/file_block.h"

// The header of a packed file. It stands alone or is one of the members, laid end to end, of a ".zpp" archive.

namespace tuvak::inline utilities {

struct PackedHeader {
    // A packed file may span diskettes, which are then numbered from 1.
    static constexpr std::uint8_t kWhole = 0;
    static constexpr std::uint8_t kFirstVolume = 1;
    static constexpr std::uint8_t kLastVolume = 0xFF;
    static constexpr std::size_t kLongestName = 253;

    std::uint8_t volume = kWhole;
    std::uint32_t length = 0;  ///< of header and data on this volume
    std::uint32_t unpackedSize = 0;
    std::optional<std::int64_t> written;  ///< seconds since 1970
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t dataOffset = 0;

    std::uint64_t end() const { return offset + length; }
    std::string bytes() const;
};

[[nodiscard]] std::optional<PackedHeader> readPackedHeader(FileBlock& file, std::uint64_t offset);

/// The header of a file that is a packed file from its first byte to its last.
[[nodiscard]] std::optional<PackedHeader> standaloneHeader(FileBlock& file);

struct PackedDirectory {
    std::vector<PackedHeader> members;
    bool whole = true;  ///< false: a header is damaged, and the members from there on are missing
};

PackedDirectory readPackedDirectory(FileBlock& archive);

[[nodiscard]] bool isPackedArchiveName(std::string_view name);

}  // namespace tuvak::inline utilities
