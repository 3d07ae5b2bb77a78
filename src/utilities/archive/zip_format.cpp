/*
 * Turns ZipEntry values into the raw records of a ZIP archive and back. Local and central headers
 * share one helper for writing their common fields and one for reading them, so the field order is
 * kept in one place for each direction. The readers fetch a fixed part, check its length and
 * signature, and then read the name behind it; any failure gives an empty result. readZipDirectory
 * starts at the end record, which tells it where the central headers begin and how many to follow.
 */
#include "utilities/archive/zip_format.h"

#include <zlib.h>

#include <algorithm>

#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/files/file_ranges.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kLocalSignature = "PK\x03\x04";
constexpr std::string_view kCentralSignature = "PK\x01\x02";
constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;

constexpr std::uint16_t kVersionMadeBy = 0x0B17;
constexpr std::uint16_t kVersionForStored = 10;
constexpr std::uint16_t kVersionForDeflated = 20;

struct StoredName {
    std::string bytes;
    std::uint16_t flags = 0;
};

/// Code page 852, unless that would change the name.
StoredName storedNameOf(const std::string& name) {
    // Converting back and comparing finds letters that the code page lacks. Only such a name is
    // stored as UTF-8, with the flag that says so.
    const std::string bytes = utf16ToCodePage(textToUtf16(name), CodePage::Cp852);
    if (textToUtf8(bytes, CodePage::Cp852) == toUtf8(name)) return {bytes};
    return {toUtf8(name), ZipEntry::kUtf8Name};
}

/// The fields that the local and the central header have in common, up to the length of the extra field.
void writeCommonFields(ByteWriter& header, const ZipEntry& entry, const StoredName& name) {
    header.u16(entry.method == ZipMethod::Stored ? kVersionForStored : kVersionForDeflated);
    header.u16(entry.flags | name.flags).u16(static_cast<std::uint16_t>(entry.method));
    header.u16(entry.packedTime).u16(entry.packedDate).u32(entry.crc).u32(entry.compressedSize).u32(entry.size);
    // The final 0 is the length of the extra field. None is written, so both kinds of header end
    // with the name.
    header.u16(static_cast<std::uint16_t>(name.bytes.size())).u16(0);
}

struct FieldLengths {
    std::size_t name = 0;
    std::size_t extra = 0;
};

FieldLengths readCommonFields(ByteReader& header, ZipEntry& entry) {
    header.skip(sizeof kVersionForStored);
    entry.flags = header.u16();
    entry.method = static_cast<ZipMethod>(header.u16());
    entry.packedTime = header.u16();
    entry.packedDate = header.u16();
    entry.crc = header.u32();
    entry.compressedSize = header.u32();
    entry.size = header.u32();
    // Initialisers in braces are evaluated from left to right, so the name length is read first,
    // as it is stored.
    return {.name = header.u16(), .extra = header.u16()};
}

// A failed read gives an empty string, which the header readers and readName notice by its length.
std::string bytesAt(FileBlock& archive, std::uint64_t offset, std::size_t count) {
    return files::readBytes(archive, offset, count).value_or("");
}

/// Some programs write UTF-8 without saying so. In code page 852 its Czech letters would begin with line drawing.
[[nodiscard]] bool looksLikeUtf8(std::string_view name) {
    // Only the first such lead byte is tested: a continuation byte, with the top bits 10, must
    // follow it. In C4 8D, 8D & C0 is 80, so the name counts as UTF-8.
    const std::size_t lead = name.find_first_of("\xC3\xC4\xC5");
    return lead != std::string_view::npos && lead + 1 < name.size() && (name[lead + 1] & 0xC0) == 0x80;
}

// Needs the entry's flags to be filled in already. False when fewer than `length` bytes could be
// read.
[[nodiscard]] bool readName(FileBlock& archive, ZipEntry& entry, std::uint64_t offset, std::size_t length) {
    const std::string bytes = bytesAt(archive, offset, length);
    entry.name = fromUtf8(
        (entry.flags & ZipEntry::kUtf8Name) || looksLikeUtf8(bytes) ? bytes : textToUtf8(bytes, CodePage::Cp852));
    std::ranges::replace(entry.name, '\\', '/');
    return bytes.size() == length;
}

/// Moves the offset behind the header.
std::optional<ZipEntry> readCentralHeader(FileBlock& archive, std::uint64_t& offset) {
    const std::string bytes = bytesAt(archive, offset, kCentralHeaderSize);
    if (bytes.size() < kCentralHeaderSize || !bytes.starts_with(kCentralSignature)) return std::nullopt;
    ByteReader header(bytes);
    // The central header has one more version field than the local one in front of the common
    // fields.
    header.skip(kCentralSignature.size() + sizeof kVersionMadeBy);
    ZipEntry entry;
    const FieldLengths lengths = readCommonFields(header, entry);
    const std::size_t commentLength = header.u16();
    // The offset of the local header is the last field of the fixed part, at 46 - 4 = 42; the
    // fields before it are passed over.
    entry.headerOffset = header.seek(kCentralHeaderSize - sizeof(std::uint32_t)).u32();
    if (!readName(archive, entry, offset + kCentralHeaderSize, lengths.name)) return std::nullopt;
    // The offset moves only when the header was read, past all three parts of variable length.
    offset += kCentralHeaderSize + lengths.name + lengths.extra + commentLength;
    return entry;
}

}  // namespace

host::LocalTime ZipEntry::localTime() const {
    // Bit fields from the top down: year, month, day and hour, minute, half seconds. A time of
    // 0x6C2F gives 27695 >> 11 = 13 hours, 865 & 63 = 33 minutes and 15 * 2 = 30 seconds. An odd
    // second cannot be expressed.
    return {.year = 1980 + (packedDate >> 9),
            .month = packedDate >> 5 & 0x0F,
            .day = packedDate & 0x1F,
            .hour = packedTime >> 11,
            .minute = packedTime >> 5 & 0x3F,
            .second = (packedTime & 0x1F) * 2};
}

std::uint32_t crc32Update(std::uint32_t running, std::string_view bytes) {
    // An empty view may have a null pointer, and zlib answers a null buffer with the initial
    // value, which would lose the running sum.
    if (bytes.empty()) return running;
    return static_cast<std::uint32_t>(crc32_z(running, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string localHeaderOf(const ZipEntry& entry) {
    const StoredName name = storedNameOf(entry.name);
    ByteWriter header;
    writeCommonFields(header.bytes(kLocalSignature), entry, name);
    return header.bytes(name.bytes).take();
}

std::string centralHeaderOf(const ZipEntry& entry) {
    const StoredName name = storedNameOf(entry.name);
    ByteWriter header;
    writeCommonFields(header.bytes(kCentralSignature).u16(kVersionMadeBy), entry, name);
    header.u16(0).u16(0);  // length of the comment, first disk
    // Whether the data is text, then the external attributes, then the offset of the local header,
    // which readCentralHeader expects at the end of the fixed part.
    header.u16(entry.text ? 1 : 0).u32(0).u32(static_cast<std::uint32_t>(entry.headerOffset));
    return header.bytes(name.bytes).take();
}

// The caller keeps the count within 16 bits and the range within 32, because the casts drop higher
// bits. The count is written twice: for this disk and for the whole archive.
std::string endRecordOf(std::size_t count, ByteRange centralDirectory) {
    ByteWriter record;
    record.bytes(kEndSignature)
        .u16(0)
        .u16(0)
        .u16(static_cast<std::uint16_t>(count))
        .u16(static_cast<std::uint16_t>(count));
    record.u32(static_cast<std::uint32_t>(centralDirectory.length))
        .u32(static_cast<std::uint32_t>(centralDirectory.offset));
    return record.u16(0).take();
}

std::optional<ZipEntry> readLocalHeader(FileBlock& archive, std::uint64_t offset) {
    const std::string bytes = bytesAt(archive, offset, kLocalHeaderSize);
    if (bytes.size() < kLocalHeaderSize || !bytes.starts_with(kLocalSignature)) return std::nullopt;
    ByteReader header(bytes);
    ZipEntry entry{.headerOffset = offset};
    const FieldLengths lengths = readCommonFields(header.seek(kLocalSignature.size()), entry);
    if (!readName(archive, entry, offset + kLocalHeaderSize, lengths.name)) return std::nullopt;
    // The lengths must come from this header: the extra field of the central one may differ in
    // length.
    entry.dataOffset = offset + kLocalHeaderSize + lengths.name + lengths.extra;
    return entry;
}

std::optional<ZipDirectory> readZipDirectory(FileBlock& archive) {
    // Before the total count lie the signature, two disk numbers and the count for this disk: 4 +
    // 2 + 2 + 2 = 10.
    constexpr std::size_t kTotalCountOffset = 10;
    // The record is searched from the end because a comment of unknown length may follow it.
    const auto endOffset = searchFileBlock(archive, kEndSignature, {0, archive.end()}, SearchDirection::Backward);
    const std::string bytes = endOffset ? bytesAt(archive, *endOffset, kEndRecordSize) : "";
    ByteReader record(bytes);
    const std::size_t count = record.seek(kTotalCountOffset).u16();
    record.skip(sizeof(std::uint32_t));
    std::uint64_t offset = record.u32();
    const std::size_t commentLength = record.u16();
    // One test covers a missing record, for which `bytes` is empty, and one cut short. Only after
    // it may `endOffset` be dereferenced.
    if (!record.ok()) return std::nullopt;

    ZipDirectory directory{.offset = offset};
    directory.comment =
        fromUtf8(textToUtf8(bytesAt(archive, *endOffset + kEndRecordSize, commentLength), CodePage::Cp852));
    while (directory.whole && directory.entries.size() < count) {
        // Moves `offset` to the next header, while directory.offset keeps the start of the
        // directory.
        auto entry = readCentralHeader(archive, offset);
        directory.whole = entry.has_value();
        if (entry) directory.entries.push_back(std::move(*entry));
    }
    return directory;
}

}  // namespace tuvak::inline utilities
