/*
 * Reads the directory of an archive and turns it into lines for display. The archive's name
 * selects one of two readers, which both fill the same `ArchiveContents`, so the formatting does
 * not depend on the kind of archive.
 */
#include "utilities/archive/archive_listing.h"

#include <fmt/core.h>

#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "utilities/archive/extraction.h"
#include "utilities/archive/packed_format.h"
#include "utilities/archive/zip_format.h"

namespace tuvak::inline utilities {
namespace {

std::optional<ArchiveContents> contentsOfZip(FileBlock& archive) {
    const auto directory = readZipDirectory(archive);
    // A directory that is only partly readable is refused, so that an incomplete list never passes
    // for the whole one.
    if (!directory || !directory->whole) return std::nullopt;
    ArchiveContents contents{.comment = directory->comment};
    for (const ZipEntry& entry : directory->entries) {
        contents.members.push_back({entry.name, entry.size, entry.compressedSize, entry.localTime()});
    }
    return contents;
}

std::optional<ArchiveContents> contentsOfPacked(FileBlock& archive) {
    const PackedDirectory directory = readPackedDirectory(archive);
    if (!directory.whole) return std::nullopt;
    ArchiveContents contents;
    for (const PackedHeader& member : directory.members) {
        // A member without a time is listed with the local form of time 0.
        host::LocalTime written = host::toLocalTime(member.written.value_or(0));
        // Rounds down to even seconds, so 37 becomes 36, matching the two-second steps of DOS
        // times in ZIP archives.
        written.second -= written.second % 2;
        contents.members.push_back({member.name, member.unpackedSize, member.length, written});
    }
    return contents;
}

}  // namespace

bool isZipName(std::string_view name) { return endsWithNoCase(name, ".zip"); }

std::optional<ArchiveContents> zipListContents(std::string_view archiveName) {
    FileBlock archive;
    if (!openSource(archive, archiveName)) return std::nullopt;
    const bool packed = isPackedArchiveName(archive.name());
    auto contents = packed ? contentsOfPacked(archive) : contentsOfZip(archive);
    // A failed opening has returned above, so this concerns only a directory that could not be
    // read whole.
    if (!contents) reportFileError(archive, packed ? Error::UnpackFailed : Error::BadArchive);
    return contents;
}

std::vector<std::string> archiveListingLines(const ArchiveContents& contents) {
    std::vector<std::string> lines;
    if (!contents.comment.empty()) lines.push_back(contents.comment);
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    for (const auto& member : contents.members) {
        const host::LocalTime& time = member.written;
        lines.push_back(fmt::format("{:9} B {:02}.{:02}.{:04} {:02}:{:02}:{:02} ", member.size, time.day, time.month,
                                    time.year, time.hour, time.minute, time.second) +
                        member.name);
        size += member.size;
        packedSize += member.packedSize;
    }
    lines.emplace_back("__________________________");
    // The packed sum comes before the unpacked one: two members of 100 bytes, each packed to 60,
    // give 2, 120 and 200.
    lines.push_back(fmt::format("{:7}{:10}/{:9}", contents.members.size(), packedSize, size));
    return lines;
}

}  // namespace tuvak::inline utilities
