#pragma once

#include <array>
#include <optional>

#include "tables/format/record.h"

namespace tuvak::inline tables {

enum class TableCipher : std::uint8_t { None = 0, UserCode = 1, OpenToAll = 2, OpenToAllToo = 3 };

/// The head of a table file, and of each tree in a multi-index file. `recordsOffset`,
/// `definitionOffset` and `keyAreaOffset` count from the header's own position.
struct TableHeader {
    static constexpr std::size_t kBytes = 104;
    /// An update stops short of the lock byte.
    static constexpr std::size_t kUpdateBytes = 102;
    static constexpr std::uint64_t kLockByte = 102;
    /// Room for the stored key order of an ordinary table.
    static constexpr std::size_t kKeyOrderBytes = 40;

    std::uint32_t recordsOffset = 0;
    std::uint16_t recordBytes = 0;
    std::uint32_t definitionOffset = 0;
    std::uint32_t definitionBytes = 0;
    std::uint32_t recordCount = 0;
    std::uint32_t currentRecord = 0;
    std::uint32_t topNode = 0;
    std::uint16_t treeLevels = 0;
    std::uint16_t checkedWords = 0;  ///< words under the check word; 0 = none
    std::uint16_t checkSum = 0;      ///< of all records' check words
    std::uint32_t keyAreaOffset = 0;
    std::uint16_t keyCount = 0;

    bool isIndex = false;
    bool hasPageMap = false;
    bool ordered = false;  ///< the stored key order is valid; an open for writing clears it
    TableCipher cipher = TableCipher::None;
    bool isTree = false;  ///< a tree of a multi-index file
    bool hasKeySum = false;
    std::uint8_t codePage = 0;
    std::uint16_t otherFlags = 0;

    std::int32_t sortedPrefix = 0;  ///< leading records that are in key order; -1 = not known
    std::uint32_t createdAt = 0;
    std::uint32_t changedAt = 0;
    std::uint32_t creationTicks = 0;
    std::uint16_t cipherKey = 0;
    std::uint32_t lastCounter = 0;  ///< the last number given to "#cv"
    std::uint8_t treeEntryCode = 0;
    std::uint16_t pageCount = 0;
    std::uint16_t pageSizeCode = 32;
    std::uint32_t pageMapOffset = 0;
    std::uint32_t lastRecordBytes = 0;
    std::uint8_t updateCounter = 0;
    std::array<std::uint32_t, 3> spare{};
};

std::array<std::uint8_t, TableHeader::kBytes> encodeTableHeader(const TableHeader& header);

/// Nothing when there are fewer than `kUpdateBytes` bytes or they lack the marker.
[[nodiscard]] std::optional<TableHeader> decodeTableHeader(RecordView bytes);

}  // namespace tuvak::inline tables
