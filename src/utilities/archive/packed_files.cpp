/*
 * Packs files behind a header with implode and unpacks them again. zppPack writes either a member
 * of a ".zpp" archive or a standalone packed file, which may spread over several diskettes;
 * zppUnpack takes the same two ways back. Except when appending, output goes to a work file that
 * is committed once its contents are complete. Steps return false on failure and are chained with
 * &&, so their order is the order of the work. Esc at a diskette prompt aborts through the run
 * state, which is checked before a read or unpacking error is reported.
 */
#include "utilities/archive/packed_files.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

#include "interp/dialogue.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/volumes.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "utilities/archive/implode.h"
#include "utilities/archive/packed_format.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::uint64_t kSmallestPacked = 101;
constexpr std::uint64_t kLargestSize = std::numeric_limits<std::uint32_t>::max();
constexpr int kEscapeKey = 27;

// The values are message numbers handed to msgText. Entries without a number continue from the one
// above, so a new one put between them would shift the rest of its run.
enum Message {
    kVolumeLacksFile = 187,
    kUnpackingGoesOn,
    kInsertNextVolume,
    kVolumeWillBeOverwritten,
    kPacking = 193,
    kLastVolumeNotFirst,
    kVolumeNumber,
    kInsertRightVolume,
    kUnpacking,
    kUnpackedWithError,
    kInsertVolume = 262,
    kThisVolumeIs,
    kPackingGoesOn,
};

void tell(std::string_view text) { writeLineToChannel(promptChannel(), text); }

/// Esc abandons the statement.
[[nodiscard]] bool awaitVolume(std::string_view request) {
    if (showErrorAndKey(request) == kEscapeKey) runState().status = RunStatus::Aborted;
    return !aborted();
}

bool fail(std::string_view name, Error error) {
    reportFileErrorByName(name, error);
    return false;
}

std::int64_t timeOf(const FileBlock& file) { return dirFindOne(file.name()).value_or(DirEntry()).written; }

[[nodiscard]] bool create(WorkFile& work, const std::string& target) {
    return openTarget(work, target) || fail(target, Error::CannotCreateFile);
}

[[nodiscard]] bool copyUnchanged(FileBlock& source, const std::string& target) {
    WorkFile work;
    return create(work, target) && feed(source, {0, source.end()}, sinkOf(work.file())) &&
           commitTarget(work, timeOf(source));
}

[[nodiscard]] bool compress(FileBlock& source, const ByteSink& sink) {
    const auto read = [&](std::span<char> buffer) {
        return files::read(source,
                           buffer.first(std::min<std::uint64_t>(buffer.size(), source.end() - source.position())))
            .value_or(0);
    };
    // An empty source gets no stream at all; explodeMember in turn reads none when the unpacked
    // size is 0.
    if (source.end() > 0 && !dclImplode(read, sink)) return false;
    // A failed read looks like the end of input to dclImplode, so only the position shows whether
    // the whole source was read.
    return !aborted() && (source.position() == source.end() || fail(source.name(), Error::ReadFailed));
}

[[nodiscard]] bool beginMember(FileBlock& file, PackedHeader& header) {
    // The length is not known yet, so endMember writes the header again at this offset. The name
    // must stay the same in between, or the header would change its size and no longer fit before
    // the data.
    header.offset = file.position();
    return files::write(file, header.bytes());
}

[[nodiscard]] bool endMember(FileBlock& file, PackedHeader& header) {
    // The length covers header and data, and is checked before it is narrowed to 32 bits.
    if (file.position() - header.offset > kLargestSize) return fail(file.name(), Error::WriteFailed);
    header.length = static_cast<std::uint32_t>(file.position() - header.offset);
    return files::writeAt(file, header.bytes(), header.offset);
}

[[nodiscard]] bool writeMember(FileBlock& source, FileBlock& archive, PackedHeader& header) {
    return beginMember(archive, header) && compress(source, sinkOf(archive)) && endMember(archive, header);
}

[[nodiscard]] bool appendMember(FileBlock& source, const std::string& target, PackedHeader& header) {
    FileBlock archive;
    if (!openSharedName(archive, target, Access::ReadWrite, Share::None)) return fail(target, Error::CannotCreateFile);
    // Members lie end to end, and the directory is read by stepping from one to the next by their
    // lengths, so a new member must begin right at the end.
    archive.setPosition(archive.end());
    if (writeMember(source, archive, header)) return closeDataFile(archive);
    leaveToRunState(files::truncate(archive, archive.end()));
    return false;
}

[[nodiscard]] bool isFullDiskette(const std::string& target, std::size_t needed) {
    constexpr std::uint64_t kBlockSize = 512;
    constexpr std::uint64_t kSpareBlocks = 8;
    const int drive = toUpperCz(target[0]) - 'A' + 1;
    // Only drives 1 and 2, A and B, are looked at, and unknown space counts as enough. For 32768
    // bytes, 64 + 8 = 72 free blocks are wanted.
    const auto space = drive == 1 || drive == 2 ? diskFreeSpace(drive) : std::nullopt;
    return space && space->freeBlocks < needed / kBlockSize + kSpareBlocks;
}

[[nodiscard]] bool changeTargetVolume(WorkFile& work, PackedHeader& header) {
    const std::string target = work.target();
    // The number belongs to the volume being closed, so it is raised before endMember writes it.
    // The next volume begins with the same header as a placeholder until it is closed in turn.
    ++header.volume;
    if (!endMember(work.file(), header) || !work.commit()) return false;
    writeErrorText(msgText(kInsertNextVolume));
    if (!awaitVolume(msgText(kVolumeWillBeOverwritten)) || !create(work, target)) return false;
    tell(msgText(kPackingGoesOn));
    return beginMember(work.file(), header);
}

/// Leaves the work file closed when the source does not shrink.
[[nodiscard]] bool packStandalone(FileBlock& source, WorkFile& work, PackedHeader& header) {
    const auto sink = [&](std::string_view bytes) {
        if (isFullDiskette(work.target(), bytes.size()) && !changeTargetVolume(work, header)) return false;
        return files::write(work.file(), bytes) && files::writePending(work.file());
    };
    if (!beginMember(work.file(), header) || !compress(source, sink)) return false;
    // This must precede endMember, which writes the number to the file. A number other than kWhole
    // shows that changeTargetVolume has run.
    if (header.volume != PackedHeader::kWhole) header.volume = PackedHeader::kLastVolume;
    if (!endMember(work.file(), header)) return false;
    // Only a file that grows is given up: with the header counted, 5000 bytes packed into 5000 are
    // kept, into 5001 not. A split file has volumes committed already, so it stays packed.
    if (header.volume == PackedHeader::kWhole && header.length > source.end()) work.discard();
    return true;
}

/// Asks for diskettes until one has the wanted volume of the file, which it opens.
[[nodiscard]] bool changeSourceVolume(FileBlock& file, PackedHeader& header, int wanted, std::string request) {
    const std::string name = file.name();
    for (;;) {
        leaveToRunState(closeDataFile(file));
        if (!awaitVolume(request)) return false;
        const auto found = files::openForReading(file, name) ? standaloneHeader(file) : std::nullopt;
        // The last volume bears a mark in place of its number, so it is taken for any wanted
        // number but the first.
        const bool endsIt = found && found->volume == PackedHeader::kLastVolume && wanted != PackedHeader::kFirstVolume;
        if (found && (found->volume == wanted || endsIt)) {
            header = *found;
            return true;
        }
        writeErrorText(found ? msgTextPadded(kThisVolumeIs) + std::to_string(found->volume)
                             : msgText(kVolumeLacksFile));
    }
}

[[nodiscard]] bool findFirstVolume(FileBlock& file, PackedHeader& header) {
    if (header.volume <= PackedHeader::kFirstVolume) return true;
    writeErrorText(header.volume == PackedHeader::kLastVolume
                       ? msgText(kLastVolumeNotFirst)
                       : msgTextPadded(kVolumeNumber) + std::to_string(header.volume));
    return changeSourceVolume(file, header, PackedHeader::kFirstVolume, msgText(kInsertRightVolume));
}

/// Unpacks into a work file, which is left for the caller to commit.
[[nodiscard]] bool explodeMember(FileBlock& file, PackedHeader header, WorkFile& work) {
    // The total is taken from the header passed in, as `header` is replaced at a change of volume.
    const std::uint64_t expected = header.unpackedSize;
    file.setPosition(header.dataOffset);
    const auto read = [&](std::span<char> buffer) -> std::size_t {
        // This is a loop because the next volume may hold no data either. Returning 0 after Esc
        // ends the input, and the aborted() check below keeps that from being reported as an
        // unpacking error.
        while (file.position() == header.end() && header.volume != PackedHeader::kWhole &&
               header.volume != PackedHeader::kLastVolume) {
            const int next = header.volume + 1;
            if (!changeSourceVolume(file, header, next, msgTextPadded(kInsertVolume) + std::to_string(next))) return 0;
            tell(msgText(kUnpackingGoesOn));
            file.setPosition(header.dataOffset);
        }
        return files::read(file, buffer.first(std::min<std::uint64_t>(buffer.size(), header.end() - file.position())))
            .value_or(0);
    };
    FileBlock& output = work.file();
    const auto write = [&](std::string_view bytes) {
        // Stops the decoder once the output exceeds the size given in the header.
        return files::write(output, bytes) && output.position() <= expected;
    };

    tell(header.name + msgText(kUnpacking));
    const bool exploded = expected == 0 || dclExplode(read, write) == ExplodeResult::Done;
    // Both are needed: a stream can end properly and still yield fewer bytes than the header
    // gives.
    if (exploded && output.position() == expected) return true;
    if (aborted()) return false;
    writeErrorText(fmt::format("{:8}{:8} ", output.position(), expected) + msgText(kUnpackedWithError));
    return fail(file.name(), Error::UnpackFailed);
}

[[nodiscard]] bool unpackMember(FileBlock& archive, const PackedHeader& member, const std::string& target) {
    WorkFile work;
    return create(work, target) && explodeMember(archive, member, work) &&
           commitTarget(work, member.written.value_or(timeOf(archive)));
}

[[nodiscard]] bool unpackAll(FileBlock& archive, const Extraction& extraction) {
    const PackedDirectory directory = readPackedDirectory(archive);
    DeferredError fault;
    for (const PackedHeader& member : directory.members) {
        if (!extraction.filter.accepts(member.name)) continue;
        const bool hasDrive = member.name.size() > 1 && member.name[1] == ':';
        // memberPath refuses a colon, so a stored "C:\docs\a.txt" is reduced to "a.txt"; names
        // without a drive keep their directories.
        const auto path = memberPath(extraction.directory, hasDrive ? baseName(member.name) : member.name);
        if (!path) fault.note(member.name, Error::CannotCreateFile);
        // A refused name is noted and skipped, and the members behind it still get their turn.
        // Quit or a failed unpacking ends the run at once.
        const Consent consent = path ? extraction.consentTo(*path) : Consent::No;
        if (consent == Consent::Quit || (consent == Consent::Yes && !unpackMember(archive, member, *path)))
            return false;
    }
    if (!directory.whole) fault.note(archive.name(), Error::UnpackFailed);
    return fault.report();
}

/// Takes the member whose name makes the longest end of the target, or failing that one of the same file name.
[[nodiscard]] bool unpackNamed(FileBlock& archive, const std::string& target) {
    const PackedDirectory directory = readPackedDirectory(archive);
    const auto likeness = [&](const PackedHeader& member) -> std::size_t {
        // The added 1 ranks a match by ending above a mere equal file name. For the target
        // "C:\out\docs\a.txt", "docs\a.txt" scores 11, "a.txt" 6 and "old\a.txt" 1; the first of
        // equals is taken.
        if (endsWithComponents(target, member.name)) return member.name.size() + 1;
        return equalsNoCase(baseName(member.name), baseName(target)) ? 1 : 0;
    };
    const auto best = std::ranges::max_element(directory.members, {}, likeness);
    if (best != directory.members.end() && likeness(*best) > 0) return unpackMember(archive, *best, target);
    // When the directory broke off, the wanted member may lie beyond the part that was read, so
    // the error names the archive instead of the target.
    return directory.whole ? fail(target, Error::FileNotFound) : fail(archive.name(), Error::UnpackFailed);
}

}  // namespace

bool zppPack(std::string_view sourceName, std::string_view targetName, std::string_view storedName,
             ExistingArchive existing) {
    FileBlock source;
    if (!openSource(source, sourceName)) return false;
    const std::string target = targetName.empty() ? source.name() : resolveFilePath(targetName);
    const bool inPlace = equalsNoCase(target, source.name());
    if (source.end() > kLargestSize || storedName.size() > PackedHeader::kLongestName)
        return fail(target, Error::WriteFailed);
    PackedHeader header{.unpackedSize = static_cast<std::uint32_t>(source.end()),
                        .written = timeOf(source),
                        .name = std::string(storedName)};

    WorkFile work;
    if (isPackedArchiveName(target)) {
        // An archive given as its own target is left as it is.
        if (inPlace) return true;
        tell(header.name + msgText(kPacking));
        if (existing == ExistingArchive::Append && fileExists(target)) return appendMember(source, target, header);
        return create(work, target) && writeMember(source, work.file(), header) && work.commit();
    }
    if (source.end() >= kSmallestPacked && !standaloneHeader(source)) {
        tell(header.name + msgText(kPacking));
        if (!create(work, target) || !packStandalone(source, work, header)) return false;
    }
    // The work file is not open when the source was too small, packed already or did not shrink.
    // In place there is then nothing to do.
    if (!work.file().isOpen()) return inPlace || copyUnchanged(source, target);
    // The source is closed first, because in place the commit replaces that very file.
    return closeDataFile(source) && commitTarget(work, *header.written);
}

bool zppUnpack(std::string_view sourceName, std::string_view targetName, const Extraction& extraction) {
    FileBlock source;
    if (!openSource(source, sourceName)) return false;
    if (isPackedArchiveName(source.name())) {
        return targetName.empty() ? unpackAll(source, extraction) : unpackNamed(source, resolveFilePath(targetName));
    }
    const std::string target = targetName.empty() ? source.name() : resolveFilePath(targetName);
    auto header = standaloneHeader(source);
    if (!header) return !aborted() && (equalsNoCase(target, source.name()) || copyUnchanged(source, target));
    if (!findFirstVolume(source, *header)) return false;
    // Taken while the first volume is still at hand, since explodeMember may change volumes and
    // the source is closed before the commit.
    const std::int64_t written = header->written.value_or(timeOf(source));
    WorkFile work;
    return create(work, target) && explodeMember(source, *header, work) && closeDataFile(source) &&
           commitTarget(work, written);
}

}  // namespace tuvak::inline utilities
