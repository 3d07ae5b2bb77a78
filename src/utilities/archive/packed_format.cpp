/*
 * Writes and reads the header in front of packed data: sixteen fixed bytes, then a length byte,
 * the name and a zero. PackedHeader::bytes and readPackedHeader must agree field by field.
 * standaloneHeader and readPackedDirectory both build on readPackedHeader, one for a file with a
 * single header, the other for an archive whose members follow each other.
 */
#include "utilities/archive/packed_format.h"

#include "runtime/bytes.h"
#include "runtime/letters.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::uint8_t kMarker = 0x99;
constexpr std::size_t kFixedSize = 16;
/// The length byte counts itself and the zero behind the name.
constexpr std::size_t kNameOverhead = 2;
/// The stored time runs from a moment in 1951.
constexpr std::int64_t kStoredTimeOf1970 = 11'644'473'600 - 11'045'160'000;

}  // namespace

std::string PackedHeader::bytes() const {
    ByteWriter header;
    header.u8(volume).u8(kMarker).u16(0).u32(length).u32(unpackedSize);
    // A stored 0 means that no time is known. The start of 1970 is stored as 599313600.
    header.u32(written ? static_cast<std::uint32_t>(*written + kStoredTimeOf1970) : 0);
    return header.u8(static_cast<std::uint8_t>(name.size() + kNameOverhead)).bytes(name).u8(0).take();
}

std::optional<PackedHeader> readPackedHeader(FileBlock& file, std::uint64_t offset) {
    const std::string bytes =
        files::readBytes(file, offset, kFixedSize + kNameOverhead + PackedHeader::kLongestName).value_or("");
    ByteReader reader(bytes);
    PackedHeader header{.volume = reader.u8(), .offset = offset};
    if (reader.u8() != kMarker || reader.u16() != 0) return std::nullopt;
    header.length = reader.u32();
    header.unpackedSize = reader.u32();
    if (const std::uint32_t time = reader.u32(); time != 0) header.written = time - kStoredTimeOf1970;
    const std::size_t nameField = reader.u8();
    // Checked before `nameField - 1` is taken, which would wrap at 0.
    if (nameField < kNameOverhead) return std::nullopt;
    const std::string_view name = reader.bytes(nameField - 1);
    header.name = name.substr(0, name.find('\0'));
    // The data follows the whole name field, even if the name ends early at a zero. For "a.txt"
    // the field is 7, so the data begins 16 + 7 = 23 bytes in.
    header.dataOffset = offset + kFixedSize + nameField;
    // A length smaller than the header itself is refused, which keeps readPackedDirectory moving
    // forward.
    return reader.ok() && header.end() >= header.dataOffset ? std::optional(header) : std::nullopt;
}

std::optional<PackedHeader> standaloneHeader(FileBlock& file) {
    auto header = readPackedHeader(file, 0);
    // The length must span the whole file, which tells a standalone file from an archive with more
    // behind its first member.
    return header && header->length == file.end() ? header : std::nullopt;
}

PackedDirectory readPackedDirectory(FileBlock& archive) {
    PackedDirectory directory;
    for (std::uint64_t offset = 0; offset < archive.end(); offset = directory.members.back().end()) {
        auto header = readPackedHeader(archive, offset);
        directory.whole = header && header->volume == PackedHeader::kWhole && header->end() <= archive.end();
        if (!directory.whole) break;
        directory.members.push_back(std::move(*header));
    }
    return directory;
}

bool isPackedArchiveName(std::string_view name) { return endsWithNoCase(name, ".zpp"); }

}  // namespace tuvak::inline utilities
