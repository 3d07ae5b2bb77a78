/*
 * Writes and reads the values that lie outside the records, plain or packed with zlib. A reference
 * is an offset followed by a length, and a special length marks a packed block. `writeValue` asks
 * `roomOf` what the replaced reference leaves free, lets `compressedBlock` try to pack, and then
 * writes to the old place or the end of the file; `readValue` follows such a reference back to the
 * bytes.
 */
#include "tables/storage/own_memo_store.h"

#include <zlib.h>

#include <limits>
#include <tuple>

namespace tuvak::inline tables {
namespace {

/// In place of a length: the offset is that of a compressed block.
constexpr std::uint32_t kCompressed = 0xFFFFFFFF;
constexpr std::size_t kLengthField = 4;

/// A compressed block begins with the offset of its predecessor, the packed size and the plain size.
constexpr std::size_t kBlockHeadBytes = 12;
constexpr std::size_t kPackedSizeField = 4;
constexpr std::size_t kPlainSizeField = 8;
/// Deflate cannot do better, so a greater claim is damage.
constexpr std::uint64_t kBestRatio = 1032;

/// Nothing when packing gains nothing.
std::optional<std::string> compressedBlock(std::string_view bytes, std::uint32_t predecessor) {
    constexpr std::string_view kJpegMark = "\xFF\xD8";
    // JPEG data is packed already, and a value no longer than the head cannot gain.
    if (bytes.size() <= kBlockHeadBytes || bytes.starts_with(kJpegMark)) return std::nullopt;
    // The buffer is made for the worst case, so `compress` cannot run short of room; the block is
    // cut to the real size afterwards.
    uLongf packedSize = compressBound(bytes.size());
    std::string block(kBlockHeadBytes + packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(&block[kBlockHeadBytes]), &packedSize, viewOf(bytes).data(), bytes.size()) !=
            Z_OK ||
        packedSize >= bytes.size()) {
        return std::nullopt;
    }
    block.resize(kBlockHeadBytes + packedSize);
    storeLittle<std::uint32_t>(&block[0], predecessor);
    storeLittle<std::uint32_t>(&block[kPackedSizeField], packedSize);
    storeLittle<std::uint32_t>(&block[kPlainSizeField], bytes.size());
    return block;
}

}  // namespace

std::optional<std::string> OwnMemoStore::readValue(RecordView reference) {
    if (reference.size() < kReferenceBytes) return std::string();
    const std::uint32_t offset = loadDword(&reference[0]);
    const std::uint32_t length = loadDword(&reference[kLengthField]);
    if (length == 0 || (offset == 0 && length == kCompressed)) return std::string();
    auto value = length == kCompressed ? readCompressed(offset) : file_.readText(offset, length);
    // `readCompressed` gives nothing for damage and for failed reads alike; the error for both is
    // raised here.
    if (!value) file_.fail(Error::ReadFailed);
    return value;
}

std::optional<std::string> OwnMemoStore::readCompressed(std::uint32_t offset) {
    std::array<std::uint8_t, kBlockHeadBytes> head;
    if (!file_.read(offset, head)) return std::nullopt;
    const auto packed = file_.readText(std::uint64_t{offset} + kBlockHeadBytes, loadDword(&head[kPackedSizeField]));
    uLongf size = loadDword(&head[kPlainSizeField]);
    // Checked before the buffer is allocated: 10 packed bytes may claim 10320 plain ones at most.
    if (!packed || size > packed->size() * kBestRatio) return std::nullopt;
    std::string value(size, '\0');
    const int result =
        uncompress(reinterpret_cast<Bytef*>(value.data()), &size, viewOf(*packed).data(), packed->size());
    if (result != Z_OK || size != value.size()) return std::nullopt;
    return value;
}

std::uint64_t OwnMemoStore::roomOf(RecordView reference) {
    if (reference.size() < kReferenceBytes || loadDword(&reference[0]) == 0) return 0;
    const std::uint32_t length = loadDword(&reference[kLengthField]);
    if (length != kCompressed) return length;
    std::array<std::uint8_t, kBlockHeadBytes> head;
    // The head can be overwritten too, so a block with 88 packed bytes has room for 100. An
    // unreadable head counts as no room.
    return file_.read(loadDword(&reference[0]), head) ? kBlockHeadBytes + loadDword(&head[kPackedSizeField]) : 0;
}

bool OwnMemoStore::writeValue(const ItemDescriptor&, std::string_view bytes, RecordSpan reference,
                              RecordView replaced) {
    // An empty value takes no place in the file; the reference stays as the caller made it.
    if (bytes.empty()) return true;
    const std::uint64_t room = roomOf(replaced);

    std::array<std::uint8_t, sizeof(std::uint32_t)> predecessor{};
    // A predecessor that cannot be read counts as none.
    if (room > 0 && loadDword(&replaced[kLengthField]) == kCompressed)
        std::ignore = file_.read(loadDword(&replaced[0]), predecessor);
    // The new block takes over the predecessor of the block it replaces, or 0 when there was none.
    const auto block = compressedBlock(bytes, loadDword(predecessor.data()));
    const std::string_view stored = block ? std::string_view(*block) : bytes;

    // With room for 100 bytes, 80 go in place and 120 to the end. Without room it is the end as
    // well, since `stored` is not empty here.
    const std::uint64_t offset = stored.size() <= room ? loadDword(&replaced[0]) : file_.size();
    // The limit itself is refused too, since as a length it would read as `kCompressed`.
    if (offset + std::max(stored.size(), bytes.size()) >= std::numeric_limits<std::uint32_t>::max()) {
        return file_.fail(Error::RecordWriteFailed);
    }
    storeDword(&reference[0], static_cast<std::uint32_t>(offset));
    storeDword(&reference[kLengthField], block ? kCompressed : static_cast<std::uint32_t>(bytes.size()));
    return file_.write(offset, viewOf(stored));
}

}  // namespace tuvak::inline tables
