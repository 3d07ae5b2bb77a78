/*
 * Keeps the memo values of a dBase table in a file of blocks beside it, while the record holds
 * only the number of a value's first block. The kind decides the form: text up to an end mark, or
 * a head of eight bytes with a length, whose numbers are big-endian in FPT files. Opening settles
 * the block size, on which all later positions depend. Writing always appends at the end of the
 * file, so a changed value gets new blocks and its old ones aren't used again.
 */
#include "tables/storage/dbf_memo_store.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kFileHeadBytes = 512;
constexpr std::uint16_t kDbtBlockBytes = 512;
constexpr std::uint16_t kFptBlockBytes = 64;
constexpr std::size_t kFptBlockSizeField = 6;
constexpr std::size_t kTableNameField = 8;
constexpr std::size_t kTableNameBytes = 8;
constexpr std::size_t kVersionField = 18;
constexpr std::size_t kDbtBlockSizeField = 20;
constexpr std::uint16_t kCountedVersion = 0x0102;

constexpr std::size_t kValueHeadBytes = 8;
constexpr std::size_t kValueLengthField = 4;
constexpr std::uint32_t kCountedValueMark = 0x0008FFFF;
constexpr std::uint32_t kFptTextType = 1;
constexpr char kEndOfText = 0x1A;

// Swaps the bytes without asking for the machine's order, so it serves both reading and writing on
// a little-endian one.
std::uint32_t bigEndian(std::uint32_t value) { return __builtin_bswap32(value); }
std::uint16_t bigEndian(std::uint16_t value) { return __builtin_bswap16(value); }

/// Ten digits, or in later dialects four binary bytes.
std::uint64_t blockNumberOf(RecordView reference) {
    const std::string_view digits = trim(textOf(reference));
    // Four bytes are a binary number unless they are all blanks, which go on to the text path and
    // give 0.
    if (reference.size() == sizeof(std::uint32_t) && textOf(reference) != "    ") return loadDword(reference.data());
    std::uint32_t block = 0;
    // Blanks are trimmed because from_chars doesn't skip them. Text without a leading digit, or a
    // number too large for 32 bits, leaves block at 0, which means no value.
    std::from_chars(digits.data(), digits.data() + digits.size(), block);
    return block;
}

void storeBlockNumber(RecordSpan reference, std::uint32_t block) {
    if (reference.size() == sizeof(std::uint32_t)) return storeDword(reference.data(), block);
    const int width = static_cast<int>(reference.size());
    // In text form no value is written as blanks, not as a zero; the binary form above stores 0
    // itself.
    std::ranges::copy(block == 0 ? std::string(width, ' ') : intToDec(block, width), reference.begin());
}

}  // namespace

DbfMemoStore::DbfMemoStore(std::string_view tableName, DbfMemoKind kind)
    : name_(withExtension(tableName, kind >= DbfMemoKind::Fpt ? "FPT" : "DBT")), kind_(kind) {}

bool DbfMemoStore::createUnlessPresent(std::string_view tableName, DbfMemoKind kind) {
    DbfMemoStore store(tableName, kind);
    return store.writeEmptyFile(TableFile::createUnlessPresent(store.name_)) && store.commit();
}

std::unique_ptr<DbfMemoStore> DbfMemoStore::open(std::string_view tableName, DbfMemoKind kind, OpenMode mode) {
    std::unique_ptr<DbfMemoStore> store(new DbfMemoStore(tableName, kind));
    if (mode == OpenMode::Create) {
        if (!store->writeEmptyFile(TableFile::createBeside(store->name_))) return nullptr;
    } else if (kind != DbfMemoKind::None) {
        // A file that can't be opened isn't an error yet: the store is returned without one, reads
        // as empty and reports the file only when a value is to be written.
        store->file_ = TableFile::open(store->name_, mode);
    }
    return !store->file_ || store->readBlockSize() ? std::move(store) : nullptr;
}

bool DbfMemoStore::writeEmptyFile(std::unique_ptr<TableFile> file) {
    file_ = std::move(file);
    if (!file_) {
        reportFileErrorByName(name_, Error::CannotCreateFile);
        return false;
    }
    ByteWriter head;
    if (isFpt()) {
        // The first four bytes name the next free block, just after the head: 512 / 64 = 8 here,
        // and 512 / 512 = 1 for the other kinds.
        head.u32(bigEndian(std::uint32_t{kFileHeadBytes / kFptBlockBytes}));
        head.padTo(kFptBlockSizeField).u16(bigEndian(kFptBlockBytes));
    } else {
        head.u32(kFileHeadBytes / kDbtBlockBytes);
    }
    if (!isFpt() && kind_ != DbfMemoKind::Terminated) {
        head.padTo(kTableNameField).fixedText(pathSplitName(name_).name, kTableNameBytes);
        // The version takes bytes 18 and 19, which puts the block size at 20, where readBlockSize
        // looks for it.
        head.padTo(kVersionField).u16(kCountedVersion).u16(kDbtBlockBytes);
    }
    return file_->write(0, viewOf(head.padTo(kFileHeadBytes).view()));
}

bool DbfMemoStore::readBlockSize() {
    blockBytes_ = kDbtBlockBytes;
    if (kind_ == DbfMemoKind::Terminated) return true;
    std::array<std::uint8_t, kDbtBlockSizeField + kWordBytes> head;
    if (!file_->read(0, head)) return file_->fail(Error::HeaderReadFailed);
    const std::uint16_t fptSize = isFpt() ? bigEndian(loadWord(&head[kFptBlockSizeField])) : 0;
    // An FPT file without a size in its own field is tried at the other one. If that is zero too,
    // 512 stays, so the size is never zero when it is used as a divisor.
    const std::uint16_t size = fptSize != 0 ? fptSize : loadWord(&head[kDbtBlockSizeField]);
    if (size != 0) blockBytes_ = size;
    return true;
}

/// Whatever a damaged file says, a value ends with the file at the latest.
std::optional<ByteRange> DbfMemoStore::locateDbfMemo(std::uint64_t block) {
    const std::uint64_t start = block * blockBytes_;
    const std::uint64_t size = file_->size();
    if (start >= size) return std::nullopt;
    if (kind_ == DbfMemoKind::Terminated) {
        std::uint64_t end = start;
        for (std::size_t mark = std::string::npos; mark == std::string::npos && end < size;) {
            const auto piece = file_->readText(end, std::min(blockBytes_, size - end));
            if (!piece) return std::nullopt;
            mark = piece->find(kEndOfText);
            // Without a mark the whole piece counts and the next one is read. A mark at 100 in the
            // second piece of 512 gives a length of 612.
            end += std::min(mark, piece->size());
        }
        return ByteRange{start, end - start};
    }
    std::array<std::uint8_t, kValueHeadBytes> head;
    if (!file_->read(start, head)) return std::nullopt;
    const std::uint32_t stored = loadDword(&head[kValueLengthField]);
    const std::uint64_t length =
        isFpt() ? bigEndian(stored) : std::max<std::uint64_t>(stored, kValueHeadBytes) - kValueHeadBytes;
    return ByteRange{start + kValueHeadBytes, std::min(length, size - start - kValueHeadBytes)};
}

std::optional<std::string> DbfMemoStore::readValue(RecordView reference) {
    const std::uint64_t block = blockNumberOf(reference);
    // No block number or no file means an empty value, unlike a place that can't be read, which is
    // reported and gives nothing.
    if (block == 0 || !file_) return std::string();
    const auto range = locateDbfMemo(block);
    auto value = range ? file_->readText(range->offset, range->length) : std::nullopt;
    if (!value) file_->fail(Error::ReadFailed);
    return value;
}

std::string DbfMemoStore::blocksOf(std::string_view bytes) const {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    ByteWriter blocks;
    if (kind_ == DbfMemoKind::Terminated) {
        blocks.bytes(bytes).u8(kEndOfText);
    } else if (isFpt()) {
        blocks.u32(bigEndian(kFptTextType)).u32(bigEndian(length)).bytes(bytes);
    } else {
        blocks.u32(kCountedValueMark).u32(length + kValueHeadBytes).bytes(bytes);
    }
    // Rounds up to whole blocks: 600 bytes with their head of 8 fill 1024 bytes when a block has
    // 512.
    return blocks.padTo((blocks.size() + blockBytes_ - 1) / blockBytes_ * blockBytes_).take();
}

bool DbfMemoStore::writeValue(const ItemDescriptor&, std::string_view bytes, RecordSpan reference, RecordView) {
    // Clears the reference first, so an empty value, a missing file or a full one leaves the
    // record without a memo.
    storeBlockNumber(reference, 0);
    if (bytes.empty()) return true;
    if (!file_) {
        reportFileErrorByName(name_, Error::FileNotFound);
        return false;
    }
    // The size of the file tells the first free block: a stored number that is too low would destroy other values.
    std::array<std::uint8_t, sizeof(std::uint32_t)> nextFree;
    const std::uint64_t firstFree =
        (std::max<std::uint64_t>(file_->size(), kFileHeadBytes) + blockBytes_ - 1) / blockBytes_;
    const std::string blocks = blocksOf(bytes);
    const std::uint64_t end = firstFree + blocks.size() / blockBytes_;
    // The next free block is stored in 32 bits, so the end of the value is tested and not just its
    // start.
    if (end > std::numeric_limits<std::uint32_t>::max()) return file_->fail(Error::RecordWriteFailed);

    storeBlockNumber(reference, static_cast<std::uint32_t>(firstFree));
    const auto stored = static_cast<std::uint32_t>(end);
    storeDword(nextFree.data(), isFpt() ? bigEndian(stored) : stored);
    // The value goes first; if that fails, the number in the head stays as it was.
    return file_->write(firstFree * blockBytes_, viewOf(blocks)) && file_->write(0, nextFree);
}

}  // namespace tuvak::inline tables
