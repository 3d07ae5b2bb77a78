/*
 * Packs files and directories into a new ZIP archive. zipAddFileList sorts the sources and hands
 * them one by one to ArchiveWriter, which writes a provisional local header, then the data, and
 * then the header again with the final values. The entries it collects become the central
 * directory in `finish`, which must come after the last of them. Everything goes to a work file
 * that is committed at the very end, or, when there is a password, is copied through the scrambler
 * into a second one that is committed in its place.
 */
#include "utilities/archive/zip_writer.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attention.h"
#include "screen/progress.h"
#include "utilities/archive/extraction.h"
#include "utilities/archive/scrambling.h"
#include "utilities/archive/zip_format.h"

namespace tuvak::inline utilities {
namespace {

// One less than the largest 32-bit value, because the reader takes that value to mean that the
// size is found elsewhere.
constexpr std::uint64_t kLargestSize = std::numeric_limits<std::uint32_t>::max() - 1;
// The end record holds the count in 16 bits.
constexpr std::size_t kMostEntries = std::numeric_limits<std::uint16_t>::max();
constexpr int kCompressionLevel = 6;
constexpr int kMemoryLevel = 8;

[[nodiscard]] bool compareEntryNames(const ZipSource& a, const ZipSource& b) {
    // Unsigned, so that letters above 127 sort behind ASCII wherever plain char is signed.
    const auto folded = [](char c) { return static_cast<unsigned char>(upcaseNational(c)); };
    return std::ranges::lexicographical_compare(a.storedName, b.storedName, {}, folded, folded);
}

// A single binary control byte rules text out. Some others, such as 7 and 27, count for neither
// side, so bytes of that kind alone, or none at all, are not text.
[[nodiscard]] bool looksLikeText(std::string_view bytes) {
    const auto isBinary = [](unsigned char c) { return c <= 6 || (c >= 14 && c <= 25) || (c >= 28 && c <= 31); };
    const auto isText = [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c >= ' '; };
    return std::ranges::none_of(bytes, isBinary) && std::ranges::any_of(bytes, isText);
}

/// Deflates the whole input to the archive's position, and notes its check sum and kind.
[[nodiscard]] bool deflateFile(FileBlock& input, FileBlock& archive, ZipEntry& entry) {
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        reportFileError(archive, Error::AllocationFailed);
        return false;
    }
    const OnExit release([&] { deflateEnd(&stream); });
    std::string output(1 << 16, '\0');
    const auto compress = [&](std::string_view piece, int flush) {
        stream.next_in = reinterpret_cast<const Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        // Output that fills the buffer may not be all there is, so deflate is called until it
        // leaves room. With Z_FINISH this also brings out everything zlib still holds.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = static_cast<uInt>(output.size());
            deflate(&stream, flush);
            if (!files::write(archive, {output.data(), output.size() - stream.avail_out})) return false;
        } while (stream.avail_out == 0);
        return true;
    };
    const auto take = [&](std::string_view piece) {
        // total_in is 0 only until input has been consumed, so the start of the file decides its
        // kind.
        if (stream.total_in == 0) entry.text = looksLikeText(piece);
        entry.crc = crc32Update(entry.crc, piece);
        return compress(piece, Z_NO_FLUSH);
    };
    return feed(input, {0, input.end()}, take) && compress({}, Z_FINISH);
}

/// A file that makes a single block, and does not shrink, is stored as it is.
[[nodiscard]] bool writeData(FileBlock& input, FileBlock& archive, ZipEntry& entry) {
    constexpr char kLastBlockBit = 1;
    const std::uint64_t start = archive.position();
    if (!deflateFile(input, archive, entry)) return false;
    entry.method = ZipMethod::Deflated;
    // An empty file deflates to the two bytes 03 00. That is not less than 0, and the lowest bit
    // of 03 is set, so it ends up stored, with no data.
    if (archive.position() - start < input.end()) return true;
    // The lowest bit of the first byte is set when the first block is also the last. Data in
    // several blocks stays deflated even if it grew.
    char first = 0;
    if (!files::readAt(archive, {&first, 1}, start)) return false;
    if ((first & kLastBlockBit) == 0) return true;

    entry.method = ZipMethod::Stored;
    // The deflated bytes are cut off first, as they may be longer than the stored copy. The check
    // sum and the kind describe the input and remain valid.
    archive.setPosition(start);
    return files::truncate(archive, start) && feed(input, {0, input.end()}, sinkOf(archive));
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(WorkFile& work) : work_(work), archive_(work.file()) {}

    /// `input` is closed for a directory.
    bool zipupEntry(std::string name, const DirEntry& facts, FileBlock& input) {
        if (input.end() > kLargestSize || entries_.size() == kMostEntries) return reportTooLarge();
        ZipEntry entry{.name = std::move(name),
                       .packedTime = facts.packedTime(),
                       .packedDate = facts.packedDate(),
                       .size = static_cast<std::uint32_t>(input.end()),
                       .headerOffset = archive_.position()};
        // Holds the place: the check sum, the method and the compressed size are known only after
        // the data has been written.
        if (!files::write(archive_, localHeaderOf(entry))) return false;
        const std::uint64_t start = archive_.position();
        if (input.isOpen() && !writeData(input, archive_, entry)) return false;
        // Tested after every member, so the offset of the next local header also fits in 32 bits.
        if (archive_.position() > kLargestSize) return reportTooLarge();
        entry.compressedSize = static_cast<std::uint32_t>(archive_.position() - start);
        entries_.push_back(entry);
        // The name is unchanged, so this header is as long as the first and fits exactly over it.
        // The next member starts at the archive's position, which must still be behind the data.
        return files::writeAt(archive_, localHeaderOf(entry), entry.headerOffset);
    }

    bool finish() {
        const std::uint64_t start = archive_.position();
        for (const ZipEntry& entry : entries_) {
            if (!files::write(archive_, centralHeaderOf(entry))) return false;
        }
        // With the end of the directory within the limit, its offset and length both fit the
        // 32-bit fields of the end record.
        if (archive_.position() > kLargestSize) return reportTooLarge();
        return files::write(archive_, endRecordOf(entries_.size(), {start, archive_.position() - start}));
    }

private:
    bool reportTooLarge() {
        reportFileErrorByName(work_.target(), Error::WriteFailed);
        return false;
    }

    WorkFile& work_;
    FileBlock& archive_;
    std::vector<ZipEntry> entries_;
};

[[nodiscard]] bool createArchive(WorkFile& work, const std::string& name) {
    if (openTarget(work, name)) return true;
    reportFileErrorByName(name, Error::CannotCreateFile);
    return false;
}

// Needs a finished archive, whose end is then the position of the plain file. Both work files have
// the same target, but only the scrambled one is committed.
[[nodiscard]] bool commitScrambled(WorkFile& plain, std::string_view password) {
    WorkFile scrambled;
    return createArchive(scrambled, plain.target()) &&
           feed(plain.file(), {0, plain.file().position()}, scrambleData(password, sinkOf(scrambled.file()))) &&
           scrambled.commit();
}

}  // namespace

bool zipAddFileList(std::vector<ZipSource> sources, std::string_view archiveName, std::string_view password) {
    const std::string target = resolveFilePath(archiveName);
    // An older archive of the same name may be among the sources and must not be packed into its
    // own replacement.
    std::erase_if(sources, [&](const ZipSource& source) { return equalsNoCase(resolveFilePath(source.path), target); });
    for (ZipSource& source : sources) std::ranges::replace(source.storedName, '\\', '/');
    // Sorted after the separators have been made uniform, so the order is that of the names as
    // stored. Names that compare equal keep the order in which they were given.
    std::ranges::stable_sort(sources, compareEntryNames);

    WorkFile work;
    if (!createArchive(work, target)) return false;
    ArchiveWriter writer(work);
    DeferredError fault;
    for (const ZipSource& source : sources) {
        if (attentionNeeded()) serveAttention();
        if (aborted()) return false;
        showProgress(&source - sources.data(), std::ssize(sources));
        const auto facts = dirFindOne(source.path);
        FileBlock input;
        // A source that is missing or cannot be opened is noted and passed over, whereas a failure
        // in the archive ends the work. For a directory `input` stays closed, and the "/" added to
        // its name marks the entry as one.
        if (!facts || (!facts->isDirectory() && !files::openForReading(input, source.path))) {
            fault.note(source.path, Error::FileNotFound);
        } else if (!writer.zipupEntry(source.storedName + (facts->isDirectory() ? "/" : ""), *facts, input)) {
            return false;
        }
    }
    clearProgress();
    // The noted faults are reported after the commit, so a missing source does not cost the user
    // the archive with the others.
    return writer.finish() && (password.empty() ? work.commit() : commitScrambled(work, password)) && fault.report();
}

}  // namespace tuvak::inline utilities
