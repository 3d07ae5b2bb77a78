/*
 * Finds members of a ZIP archive and writes them to files, returns them as a string or hands them
 * to a sink. MemberWalk steps from one local header to the next, `matches` compares each entry
 * with a request, and decodeMember unpacks the data while checking its size and CRC. Extraction
 * goes through the whole archive and saves up its faults, whereas reading and scanning stop at the
 * first match. The central directory is consulted only when a local header does not give the
 * sizes, and is read at most once in a walk.
 */
#include "utilities/archive/zip_reader.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "host/paths.h"
#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "utilities/archive/byte_streams.h"
#include "utilities/archive/zip_format.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::uint32_t kSizeElsewhere = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view kDescriptorSignature = "PK\x07\x08";
// Check sum, compressed size and size, four bytes each; the optional signature is not counted.
constexpr std::size_t kDescriptorSize = 12;

/// Inflates the stream that starts the range and gives its compressed length; none when it is damaged or the sink
/// fails.
std::optional<std::uint64_t> inflateRange(FileBlock& archive, ByteRange range, const ByteSink& sink) {
    z_stream stream{};
    // Negative window bits select a raw deflate stream, without the zlib header and trailer, as
    // ZIP archives hold it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    const OnExit release([&] { inflateEnd(&stream); });
    std::string output(1 << 16, '\0');
    int state = Z_OK;
    // The end of the stream stops the feed as a failure would, so `state` tells which it was.
    std::ignore = feed(archive, range, [&](std::string_view piece) {
        stream.next_in = reinterpret_cast<const Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        // A full output buffer may mean that more is waiting, so inflate is called again without
        // new input. If nothing was left after all, it answers Z_BUF_ERROR, which only means that
        // the next piece is needed.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = static_cast<uInt>(output.size());
            state = inflate(&stream, Z_NO_FLUSH);
            // This replaces even Z_STREAM_END, so a sink that refuses the last piece also counts
            // as a failure.
            if (!sink({output.data(), output.size() - stream.avail_out})) state = Z_ERRNO;
        } while (state == Z_OK && stream.avail_out == 0);
        return state == Z_OK || state == Z_BUF_ERROR;
    });
    // total_in leaves out input behind the end of the stream, so the length is right even when the
    // range reaches further, as it does in findSizes.
    return state == Z_STREAM_END ? std::optional<std::uint64_t>(stream.total_in) : std::nullopt;
}

/// Goes through the members of an open archive.
class MemberWalk {
public:
    explicit MemberWalk(FileBlock& archive) : archive_(archive) {}

    // Moves `offset_` on before it returns the entry. Where no local header is found, `offset_`
    // stays put for endedAtDirectory to examine. If the next offset cannot be found, the present
    // entry is still returned and becomes the last.
    std::optional<ZipEntry> next() {
        auto entry = offset_ ? readLocalHeader(archive_, *offset_) : std::nullopt;
        if (!entry) return std::nullopt;
        const bool sizesElsewhere = (entry->flags & ZipEntry::kSizesFollowData) || entry->size == kSizeElsewhere;
        // A header at 0 with a name of 5 bytes and no extra field puts the data at 35; with 100
        // compressed bytes the next header is at 135.
        offset_ = sizesElsewhere ? findSizes(*entry) : entry->dataOffset + entry->compressedSize;
        return entry;
    }

    /// Whether the walk has stopped at the directory, as in an archive that is whole.
    bool endedAtDirectory() {
        // An empty `offset_` means that the walk lost its way, and gives false. Otherwise a "PK"
        // record of another kind than a local header will do.
        const std::string signature = offset_ ? files::readBytes(archive_, *offset_, 4).value_or("") : "";
        return signature.size() == 4 && signature.starts_with("PK") && signature != "PK\x03\x04";
    }

private:
    /// Fills in the sizes and the check sum, and gives the offset of the next member.
    std::optional<std::uint64_t> findSizes(ZipEntry& entry) {
        if (!directory_) {
            directory_ = readZipDirectory(archive_).value_or(ZipDirectory());
            // A damaged directory is emptied, so that its members are measured by inflating them
            // instead.
            if (!directory_->whole) directory_->entries.clear();
            // Both the binary search and the step to `listed[1]` need the order of the local
            // headers in the file.
            std::ranges::sort(directory_->entries, {}, &ZipEntry::headerOffset);
        }
        const std::vector<ZipEntry>& entries = directory_->entries;
        const auto listed = std::ranges::lower_bound(entries, entry.headerOffset, {}, &ZipEntry::headerOffset);
        if (listed != entries.end() && listed->headerOffset == entry.headerOffset) {
            entry.crc = listed->crc;
            entry.compressedSize = listed->compressedSize;
            entry.size = listed->size;
            // The next member begins at the next higher header offset, and the directory follows
            // the last one. With headers at 0 and 500 and the directory at 900, the first entry
            // gives 500 and the second 900.
            const std::uint64_t next = listed + 1 == entries.end() ? directory_->offset : listed[1].headerOffset;
            // An offset that does not lead forward, as when two entries name the same header,
            // would keep the walk in place forever.
            return next > entry.headerOffset ? std::optional(next) : std::nullopt;
        }
        // For an unlisted member the end of the data is found by inflating it and discarding the
        // output. The minimum keeps the unsigned length from wrapping when the data offset lies
        // behind the end of the archive.
        const ByteRange rest{entry.dataOffset, archive_.end() - std::min(archive_.end(), entry.dataOffset)};
        const auto length = inflateRange(archive_, rest, [](std::string_view) { return true; });
        if (!length) return std::nullopt;
        const std::uint64_t offset = descriptorOffset(entry.dataOffset + *length);
        const std::string bytes = files::readBytes(archive_, offset, kDescriptorSize).value_or("");
        ByteReader descriptor(bytes);
        entry.crc = descriptor.u32();
        entry.compressedSize = descriptor.u32();
        entry.size = descriptor.u32();
        return offset + kDescriptorSize;
    }

    /// The signature of a descriptor may be left out.
    std::uint64_t descriptorOffset(std::uint64_t dataEnd) {
        // A failed read is an empty optional, which never equals the signature, so it counts as
        // unmarked.
        const bool marked = files::readBytes(archive_, dataEnd, kDescriptorSignature.size()) == kDescriptorSignature;
        return dataEnd + (marked ? kDescriptorSignature.size() : 0);
    }

    FileBlock& archive_;
    // Where the next local header is expected, from the start of the archive on; empty when that
    // is unknown.
    std::optional<std::uint64_t> offset_ = 0;
    std::optional<ZipDirectory> directory_;  ///< read when it is first needed
};

[[nodiscard]] bool matches(const ZipEntry& entry, std::string_view request, MemberMatch match) {
    if (request.find_first_of("*?") != std::string_view::npos) {
        return host::matchesWildcards(toUtf8(baseName(request)), toUtf8(baseName(entry.name)));
    }
    if (match == MemberMatch::WholeName) return compareFileNames(entry.name, request) == 0;
    return endsWithComponents(entry.name, request) || endsWithComponents(request, entry.name);
}

/// False when the member is damaged or of a kind that cannot be read, and after a reported failure.
[[nodiscard]] bool decodeMember(FileBlock& archive, const ZipEntry& entry, const ByteSink& sink) {
    // Data that would run past the end of the archive is refused before anything reaches the sink.
    if ((entry.flags & ZipEntry::kEnciphered) || entry.dataOffset + entry.compressedSize > archive.end()) return false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    const ByteSink checking = [&](std::string_view bytes) {
        crc = crc32Update(crc, bytes);
        size += bytes.size();
        // A stream that unpacks to more than the stated size is cut off here, and the piece that
        // exceeds it is not passed on.
        return size <= entry.size && sink(bytes);
    };
    const ByteRange data{entry.dataOffset, entry.compressedSize};
    const bool decoded = entry.method == ZipMethod::Stored
                             ? feed(archive, data, checking)
                             : entry.method == ZipMethod::Deflated && inflateRange(archive, data, checking);
    // By now the sink has had the data, so on false the caller must drop what it has collected.
    return decoded && crc == entry.crc && size == entry.size;
}

std::optional<ZipEntry> findMember(FileBlock& archive, std::string_view request, MemberMatch match) {
    MemberWalk walk(archive);
    while (auto entry = walk.next()) {
        if (matches(*entry, request, match)) return entry;
    }
    return std::nullopt;
}

/// False when the extraction must end.
[[nodiscard]] bool extractToFile(FileBlock& archive, const ZipEntry& entry, const Extraction& extraction,
                                 DeferredError& fault) {
    const auto path = memberPath(extraction.directory, entry.name);
    // A name without an acceptable path is noted and skipped; a directory entry is only created.
    // Either way the extraction goes on.
    if (!path || entry.isDirectory()) {
        if (!path || !makeDirectories(*path)) fault.note(entry.name, Error::CannotCreateFile);
        return true;
    }
    // "No" skips just this member; an answer other than "Yes" or "No" ends the extraction.
    if (const Consent consent = extraction.consentTo(*path); consent != Consent::Yes) return consent == Consent::No;
    // The data goes to a work file that is committed only after decodeMember has checked it.
    WorkFile work;
    if (!openTarget(work, *path)) {
        fault.note(*path, Error::CannotCreateFile);
    } else if (decodeMember(archive, entry, sinkOf(work.file()))) {
        leaveToRunState(commitTarget(work, host::toSeconds(entry.localTime())));
    } else if (!aborted()) {
        fault.note(entry.name, Error::BadArchive);
    }
    return !aborted();
}

}  // namespace

bool zipExtractMember(std::string_view archiveName, const std::vector<std::string>& requests,
                      const Extraction& extraction, MemberMatch match) {
    FileBlock archive;
    if (!openSource(archive, archiveName)) return false;
    MemberWalk walk(archive);
    DeferredError fault;
    while (const auto entry = walk.next()) {
        const auto asksForIt = [&](const std::string& request) { return matches(*entry, request, match); };
        if (!requests.empty() && std::ranges::none_of(requests, asksForIt)) continue;
        if (extraction.filter.accepts(entry->name) && !extractToFile(archive, *entry, extraction, fault)) return false;
    }
    // The walk ends at the first thing that is not a readable local header. Unless the directory
    // or a similar record is there, members may have been lost.
    if (!walk.endedAtDirectory()) fault.note(archive.name(), Error::BadArchive);
    return !aborted() && fault.report();
}

std::optional<std::string> zipReadMember(std::string_view archiveName, std::string_view request, std::uint64_t largest,
                                         MemberMatch match) {
    FileBlock archive;
    const auto entry = files::openForReading(archive, archiveName) ? findMember(archive, request, match) : std::nullopt;
    if (!entry) return std::nullopt;
    // Tested before memory is reserved. As decodeMember holds the output to the entry's size, the
    // content cannot outgrow `largest` later.
    if (entry->size > largest) {
        reportFileError(archive, Error::NoReadBuffer);
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(entry->size));
    const auto append = [&](std::string_view bytes) {
        content += bytes;
        return true;
    };
    if (decodeMember(archive, *entry, append)) return content;
    reportFileError(archive, Error::BadArchive);
    return std::nullopt;
}

MemberScan zipScanMember(std::string_view archiveName, std::string_view request, const ByteSink& sink,
                         MemberMatch match) {
    FileBlock archive;
    const auto entry = files::openForReading(archive, archiveName) ? findMember(archive, request, match) : std::nullopt;
    if (!entry) return MemberScan::Missing;
    bool stopped = false;
    // decodeMember returns false both for damage and for a sink that has had enough; `stopped`
    // tells them apart.
    const auto scan = [&](std::string_view bytes) { return !(stopped = !sink(bytes)); };
    if (decodeMember(archive, *entry, scan)) return MemberScan::Whole;
    if (stopped) return MemberScan::Stopped;
    reportFileError(archive, Error::BadArchive);
    return MemberScan::Damaged;
}

}  // namespace tuvak::inline utilities
