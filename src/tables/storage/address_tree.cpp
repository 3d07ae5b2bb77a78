/*
 * Maps a record's index to its offset and length through a tree of nodes with 32 slots each.
 * Lookups go down from the top node to a leaf and remember the last leaf, which serves
 * neighbouring records. For a new record growFor has to come before set, because set writes only
 * into a leaf that exists. While a file is being created, the newest leaf is changed in memory,
 * and flush must follow the last set.
 */
#include "tables/storage/address_tree.h"

#include <climits>
#include <limits>

namespace tuvak::inline tables {
namespace {

constexpr int kBitsPerLevel = 5;
constexpr std::uint64_t kFanOut = 1 << kBitsPerLevel;
/// A leaf begins with the offset of the leaf before it and its own; a pair for each record follows.
constexpr std::size_t kLeafEntries = 2 + 2 * kFanOut;
constexpr std::size_t kWidestEntry = sizeof(std::uint64_t);

// Index 1000 is 31 * 32 + 8, so it takes slot 8 on level 0 and slot 31 on level 1.
std::uint64_t slotAt(int level, std::uint64_t index) { return index >> (level * kBitsPerLevel) & (kFanOut - 1); }

}  // namespace

AddressTree::AddressTree(TableFile& file, const TableHeader& header, OpenMode mode)
    : file_(file),
      levels_(header.treeLevels),
      entryBytes_(std::size_t{1} << header.treeEntryCode),
      topNode_(header.topNode),
      buffersLeaf_(mode == OpenMode::Create) {}

std::uint64_t AddressTree::loadEntry(const std::uint8_t* at) const {
    std::uint64_t value = 0;
    // Fills only the low bytes of a zeroed value, which relies on little-endian order. Storing
    // drops the high bytes in the same way, so requireReach has to be asked first.
    std::memcpy(&value, at, entryBytes_);
    return value;
}

void AddressTree::storeEntry(std::uint8_t* at, std::uint64_t value) const { std::memcpy(at, &value, entryBytes_); }

// The added 1 skips the leaf's leading pair of offsets: with 4-byte entries slot 0 lies at byte 8
// and slot 31 at byte 256.
std::size_t AddressTree::pairOffset(std::uint64_t index) const { return (slotAt(0, index) + 1) * 2 * entryBytes_; }

bool AddressTree::requireReach(std::uint64_t end) const {
    // Eight-byte entries are let through first, since a shift by 64 bits is undefined. Four-byte
    // entries refuse an end of 4294967296 or more.
    return entryBytes_ == kWidestEntry || end >> (entryBytes_ * CHAR_BIT) == 0 || file_.fail(Error::RecordWriteFailed);
}

std::optional<std::uint64_t> AddressTree::nodeAt(int level, std::uint64_t index) {
    std::uint64_t node = topNode_;
    for (int above = levels_ - 1; above > level; --above) {
        std::array<std::uint8_t, kWidestEntry> entry;
        if (!file_.read(node + slotAt(above, index) * entryBytes_, std::span(entry).first(entryBytes_))) return {};
        node = loadEntry(entry.data());
        // No node lies before the top one, and the upper limit leaves room for adding offsets
        // without overflow.
        if (node < topNode_ || node > std::numeric_limits<std::int64_t>::max() / 2) return {};
    }
    return node;
}

std::optional<std::uint64_t> AddressTree::leafOf(std::uint64_t index) {
    if (knownLeafNumber_ == index / kFanOut) return knownLeaf_;
    // Two levels reach indexes 0 to 1023; a higher one would otherwise wrap round to the slots of
    // another record.
    const auto leaf = index >> (levels_ * kBitsPerLevel) == 0 ? nodeAt(0, index) : std::nullopt;
    if (leaf) {
        knownLeafNumber_ = index / kFanOut;
        knownLeaf_ = *leaf;
    }
    return leaf;
}

std::optional<AddressTree::Extent> AddressTree::find(std::uint64_t index) {
    const auto leaf = leafOf(index);
    if (!leaf) return std::nullopt;
    std::array<std::uint8_t, 2 * kWidestEntry> stored;
    const std::uint8_t* pair = stored.data();
    // Entries set since the leaf was created are only in memory, so the file's copy mustn't be
    // used.
    if (*leaf == bufferedLeaf_) {
        pair = &bufferedEntries_[pairOffset(index)];
    } else if (!file_.read(*leaf + pairOffset(index), std::span(stored).first(2 * entryBytes_))) {
        return std::nullopt;
    }
    const Extent extent{loadEntry(pair), loadEntry(pair + entryBytes_)};
    const bool sound = extent.offset >= topNode_ && extent.offset <= std::numeric_limits<std::int64_t>::max() / 2;
    return sound ? std::optional(extent) : std::nullopt;
}

bool AddressTree::growFor(std::uint64_t index) {
    if (index >> (levels_ * kBitsPerLevel) != 0) return file_.fail(Error::RecordWriteFailed);
    if (index % kFanOut != 0) return true;
    // The leaf in memory is full now and is about to be replaced.
    if (!flush()) return false;

    // The new nodes form one chain down to the leaf, and only its top is entered in a node that exists.
    int innerNodes = 0;
    while (innerNodes < levels_ - 1 && slotAt(innerNodes + 1, index) == 0) ++innerNodes;
    const std::size_t innerBytes = kFanOut * entryBytes_;
    const std::uint64_t start = index == 0 ? topNode_ : file_.size();
    const std::uint64_t leaf = start + innerNodes * innerBytes;
    const auto previousLeaf = index == 0 ? 0 : leafOf(index - 1);
    const auto parent = index == 0 ? 0 : nodeAt(innerNodes + 1, index);
    if (!previousLeaf || !parent) return file_.fail(Error::BadRecordStructure);

    Record chain(innerNodes * innerBytes + kLeafEntries * entryBytes_);
    for (int i = 0; i < innerNodes; ++i) storeEntry(&chain[i * innerBytes], start + (i + 1) * innerBytes);
    storeEntry(&chain[leaf - start], *previousLeaf);
    storeEntry(&chain[leaf - start + entryBytes_], leaf);
    // The new nodes are written before the parent's entry, so a failure here leaves no entry that
    // points to them.
    if (!requireReach(start + chain.size()) || !file_.write(start, chain)) return false;

    std::array<std::uint8_t, kWidestEntry> entry;
    storeEntry(entry.data(), start);
    const std::uint64_t entryOffset = *parent + slotAt(innerNodes + 1, index) * entryBytes_;
    if (index != 0 && !file_.write(entryOffset, std::span(entry).first(entryBytes_))) return false;

    knownLeafNumber_.reset();
    if (buffersLeaf_) {
        bufferedLeaf_ = leaf;
        bufferedEntries_.assign(chain.begin() + static_cast<std::ptrdiff_t>(leaf - start), chain.end());
        knownLeafNumber_ = index / kFanOut;
        knownLeaf_ = leaf;
    }
    return true;
}

bool AddressTree::set(std::uint64_t index, Extent extent) {
    const auto leaf = leafOf(index);
    if (!leaf) return file_.fail(Error::BadRecordStructure);
    std::array<std::uint8_t, 2 * kWidestEntry> stored;
    const bool isBuffered = *leaf == bufferedLeaf_;
    std::uint8_t* pair = isBuffered ? &bufferedEntries_[pairOffset(index)] : stored.data();
    storeEntry(pair, extent.offset);
    storeEntry(pair + entryBytes_, extent.length);
    return isBuffered || file_.write(*leaf + pairOffset(index), std::span(stored).first(2 * entryBytes_));
}

bool AddressTree::flush() {
    // The mark is cleared before the write, so a second call writes nothing.
    return bufferedLeaf_ == 0 || file_.write(std::exchange(bufferedLeaf_, 0), bufferedEntries_);
}

}  // namespace tuvak::inline tables
