#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "runtime/files/file_block.h"

// The headers of a ZIP archive.

namespace tuvak::inline utilities {

enum class ZipMethod : std::uint16_t { Stored = 0, Deflated = 8 };

struct ZipEntry {
    static constexpr std::uint16_t kEnciphered = 0x0001;
    static constexpr std::uint16_t kSizesFollowData = 0x0008;
    static constexpr std::uint16_t kUtf8Name = 0x0800;

    std::string name;  ///< internal text, with "/" between its parts
    std::uint16_t flags = 0;
    ZipMethod method = ZipMethod::Stored;
    std::uint16_t packedTime = 0;
    std::uint16_t packedDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    bool text = false;
    std::uint64_t headerOffset = 0;  ///< of the local header
    std::uint64_t dataOffset = 0;    ///< known only from the local header

    [[nodiscard]] bool isDirectory() const { return name.ends_with('/'); }
    host::LocalTime localTime() const;
};

/// The CRC-32 of ZIP archives; a running value of 0 starts a new one.
std::uint32_t crc32Update(std::uint32_t running, std::string_view bytes);

std::string localHeaderOf(const ZipEntry& entry);
std::string centralHeaderOf(const ZipEntry& entry);
std::string endRecordOf(std::size_t count, ByteRange centralDirectory);

/// The entry whose local header lies at the offset; none when something else does.
[[nodiscard]] std::optional<ZipEntry> readLocalHeader(FileBlock& archive, std::uint64_t offset);

struct ZipDirectory {
    std::uint64_t offset = 0;
    std::string comment;
    std::vector<ZipEntry> entries;
    bool whole = true;  ///< false: a header is damaged, and the entries from there on are missing
};

/// None when the archive has no end record.
[[nodiscard]] std::optional<ZipDirectory> readZipDirectory(FileBlock& archive);

}  // namespace tuvak::inline utilities
