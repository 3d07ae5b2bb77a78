/*
 * Copies, fills, compares and searches ranges of open files chunk by chunk, so that a long range
 * need not fit into memory, and reads text from them. Where a range must be complete,
 * `readExactly` turns a short read into a reported error. The text functions fetch stored bytes
 * and pass them through `decode`, which follows the encoding of the block. `readLine` starts at
 * the block's own position and advances it, whereas the other functions are given their offsets.
 */
#include "runtime/files/file_ranges.h"

#include <algorithm>

#include "runtime/files/file_errors.h"

namespace tuvak::inline runtime {
namespace {

constexpr std::uint64_t kChunkSize = 1 << 18;

/// Fills the whole buffer, or reports why not.
[[nodiscard]] bool readExactly(FileBlock& block, std::span<char> buffer, std::uint64_t offset) {
    const auto count = files::readAt(block, buffer, offset);
    // A short read is a success to the host, so the status is set to Ok and the error is raised
    // here.
    if (count && *count < buffer.size()) {
        noteFileStatus(FileStatus::Ok);
        reportFileError(block, Error::ReadFailed);
    }
    // An empty `count`, from a failed read, compares unequal to any size, even to that of an empty
    // buffer.
    return count == buffer.size();
}

std::string decode(const FileBlock& block, std::string bytes) {
    if (block.encoding() == TextEncoding::Utf8) return utf8ToText(bytes);
    if (block.encoding() == TextEncoding::Utf16) {
        // Puts big-endian pairs into little-endian order, so 00 41 becomes 41 00. An odd last byte
        // stays where it is.
        for (std::size_t i = 1; block.bigEndian() && i < bytes.size(); i += 2) std::swap(bytes[i - 1], bytes[i]);
        return utf16ToText(utf16FromBytes(bytes));
    }
    if (block.codePage()) convertTextCodePage(bytes, *block.codePage(), internalCodePage());
    return bytes;
}

/// A control character as the block's file stores it.
std::string storedForm(const FileBlock& block, char control) {
    if (block.encoding() != TextEncoding::Utf16) return {control};
    // The braces build a string of exactly two characters, zero byte included: a line feed is 00
    // 0A in big-endian order and 0A 00 otherwise.
    return block.bigEndian() ? std::string{'\0', control} : std::string{control, '\0'};
}

/// Like `find`, but only at whole characters.
std::size_t findAligned(std::string_view bytes, std::string_view character, std::size_t from) {
    // In UTF-16 the wanted bytes can straddle two characters: 41 0A 00 42 contains 0A 00 at index
    // 1, which is odd and therefore passed over. `bytes` has to begin at a character boundary.
    std::size_t at = bytes.find(character, from);
    while (at != std::string_view::npos && at % character.size() != 0) at = bytes.find(character, at + 1);
    return at;
}

}  // namespace

bool files::copyRange(FileBlock& source, FileBlock& target, std::uint64_t sourceOffset, std::uint64_t targetOffset,
                      std::uint64_t length) {
    // When a range moves towards the end of the same file, copying from the front could overwrite
    // source bytes not yet read. The chunks are then taken from the back: for a length of 600000
    // they start at 337856, 75712 and 0.
    const bool backwards = source.isSameFile(target) && targetOffset > sourceOffset;
    std::string chunk;
    for (std::uint64_t done = 0; done < length; done += chunk.size()) {
        chunk.resize(std::min(kChunkSize, length - done));
        const std::uint64_t start = backwards ? length - done - chunk.size() : done;
        if (!readExactly(source, chunk, sourceOffset + start)) return false;
        if (!files::writeAt(target, chunk, targetOffset + start)) return false;
    }
    return true;
}

bool files::fillRange(FileBlock& target, std::uint64_t offset, std::uint64_t length, char filler) {
    const std::string chunk(std::min(kChunkSize, length), filler);
    for (std::uint64_t done = 0; done < length; done += chunk.size()) {
        // The last piece is cut to what remains: a length of 600000 is written as 262144, 262144
        // and 75712 bytes.
        if (!files::writeAt(target, std::string_view(chunk).substr(0, length - done), offset + done)) return false;
    }
    return true;
}

std::optional<std::uint64_t> compareFileRanges(FileBlock& first, FileBlock& second, std::uint64_t firstOffset,
                                               std::uint64_t secondOffset, std::uint64_t length) {
    std::string one;
    std::string other;
    for (std::uint64_t done = 0; done < length; done += one.size()) {
        one.resize(std::min(kChunkSize, length - done));
        other.resize(one.size());
        if (!readExactly(first, one, firstOffset + done) || !readExactly(second, other, secondOffset + done)) {
            return std::nullopt;
        }
        // The result counts from the start of the ranges: a difference at index 5 of the second
        // chunk gives 262149.
        if (one != other) return done + static_cast<std::uint64_t>(std::ranges::mismatch(one, other).in1 - one.begin());
    }
    return length;
}

std::optional<std::uint64_t> searchFileBlock(FileBlock& block, std::string_view pattern, ByteRange range,
                                             SearchDirection direction, Match match) {
    const std::uint64_t size = files::size(block);
    // The inner minimum keeps the subtraction from wrapping when the range begins behind the end.
    // With a size of 100, offset 90 and length 50 leave 10 bytes, and offset 120 leaves none.
    const std::uint64_t length = std::min(range.length, size - std::min(size, range.offset));
    // This also guarantees that `starts` below is at least 1.
    if (pattern.empty() || pattern.size() > length) return std::nullopt;

    // Each chunk covers a share of the places where a match could start, and reaches far enough beyond the last.
    const std::uint64_t starts = length - pattern.size() + 1;
    const bool forward = direction == SearchDirection::Forward;
    std::string chunk;
    for (std::uint64_t done = 0; done < starts; done += kChunkSize) {
        const std::uint64_t count = std::min(kChunkSize, starts - done);
        // For 300000 bytes and a pattern of 3 there are 299998 starts. Forward, the chunks begin
        // at 0 and 262144; backward, at 37854 and then 0. Neighbouring chunks overlap by 2 bytes,
        // so a match across the border is found once.
        const std::uint64_t offset = range.offset + (forward ? done : starts - done - count);
        chunk.resize(count + pattern.size() - 1);
        if (!readExactly(block, chunk, offset)) return std::nullopt;
        const std::size_t found =
            forward ? findSubstring(pattern, chunk, match) : findLastSubstring(pattern, chunk, match);
        // The substring functions count positions from 1, and 0 means no match.
        if (found > 0) return offset + found - 1;
    }
    return std::nullopt;
}

std::optional<std::string> files::readConverted(FileBlock& block, std::uint64_t offset, std::uint64_t count) {
    auto bytes = files::readBytes(block, offset, count);
    if (!bytes) return std::nullopt;
    return decode(block, std::move(*bytes));
}

std::optional<std::string> files::readLine(FileBlock& block) {
    constexpr std::uint64_t kStep = 256;
    // With the status cleared first, an empty result at the end of the file can be told from a
    // failed read.
    noteFileStatus(FileStatus::Ok);
    const std::string lineFeed = storedForm(block, '\n');
    std::string line;
    std::size_t lineEnd = std::string::npos;
    while (lineEnd == std::string::npos && block.position() + line.size() < block.end()) {
        const std::size_t known = line.size();
        line.resize(known + std::min(kStep, block.end() - block.position() - known));
        const auto count =
            files::readAt(block, std::span(line).subspan(known), block.position() + known, ReadFrom::Cache);
        if (!count) return std::nullopt;
        // Lowering the end also stops the loop, which would otherwise go on asking for bytes that
        // no longer exist.
        if (known + *count < line.size()) block.setEnd(block.position() + known + *count);  // the file has shrunk
        line.resize(known + *count);
        lineEnd = findAligned(line, lineFeed, known);
    }
    // Tested before the line end is cut off, so that an empty line is returned as empty text and
    // not taken for the end.
    if (line.empty()) return std::nullopt;

    // For `ab` CR LF the line feed is at 3: the position advances by 4, the line is cut to 3
    // bytes, and then the CR goes too.
    block.advance(lineEnd == std::string::npos ? line.size() : lineEnd + lineFeed.size());
    block.countLine();
    line.resize(std::min(lineEnd, line.size()));
    if (line.ends_with(storedForm(block, '\r'))) line.resize(line.size() - lineFeed.size());
    return decode(block, std::move(line));
}

}  // namespace tuvak::inline runtime
