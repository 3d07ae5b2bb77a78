#include "tables/format/table_header.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint32_t kMarker = 0xFFFFFFFF;

constexpr int kIndexFlag = 0x0001;
constexpr int kPageMapFlags = 0x0018;
constexpr int kOrderedFlag = 0x0020;
constexpr int kCipherShift = 6;
constexpr int kCipherMask = 3;
constexpr int kTreeFlag = 0x0100;
constexpr int kKeySumFlag = 0x0200;
constexpr int kCodePageShift = 11;
constexpr int kCodePageMask = 15;
constexpr int kCarriedFlags = 0x8406;

constexpr int kHighBitsShift = 16;
constexpr int kCounterShift = 24;
constexpr std::uint32_t kLastRecordMask = 0xFFFFFF;
constexpr std::uint8_t kUsualEntryCode = 2;

std::uint16_t flagsOf(const TableHeader& header) {
    return static_cast<std::uint16_t>((header.isIndex ? kIndexFlag : 0) | (header.hasPageMap ? kPageMapFlags : 0) |
                                      (header.ordered ? kOrderedFlag : 0) |
                                      static_cast<int>(header.cipher) << kCipherShift |
                                      (header.isTree ? kTreeFlag : 0) | (header.hasKeySum ? kKeySumFlag : 0) |
                                      header.codePage << kCodePageShift | header.otherFlags);
}

void takeFlags(TableHeader& header, int flags) {
    header.isIndex = flags & kIndexFlag;
    header.hasPageMap = (flags & kPageMapFlags) == kPageMapFlags;
    header.ordered = flags & kOrderedFlag;
    header.cipher = static_cast<TableCipher>(flags >> kCipherShift & kCipherMask);
    header.isTree = flags & kTreeFlag;
    header.hasKeySum = flags & kKeySumFlag;
    header.codePage = static_cast<std::uint8_t>(flags >> kCodePageShift & kCodePageMask);
    header.otherFlags = static_cast<std::uint16_t>(flags & kCarriedFlags);
}

/// The fields that need more than a copy.
struct PackedFields {
    std::uint32_t marker = kMarker;
    std::uint16_t definitionBytesLow = 0;
    std::uint8_t definitionBytesHigh = 0;
    std::uint16_t flags = 0;
    std::uint32_t lastRecordAndCounter = 0;
};

/// Calls `field` for each stored number in the order of the file; reading and writing share it.
void forEachStoredField(auto& header, auto& packed, auto field) {
    const auto fields = [&](auto&... values) { (field(values), ...); };
    fields(packed.marker, header.recordsOffset, header.recordBytes, header.definitionOffset, packed.definitionBytesLow,
           header.recordCount, header.currentRecord, header.topNode, header.spare[0], header.spare[1],
           header.treeLevels, header.checkedWords, header.checkSum, header.keyAreaOffset, header.keyCount, packed.flags,
           header.sortedPrefix, header.createdAt, header.changedAt, header.creationTicks, header.cipherKey,
           header.lastCounter, header.treeEntryCode, packed.definitionBytesHigh, header.pageCount, header.pageSizeCode,
           header.pageMapOffset, packed.lastRecordAndCounter, header.spare[2]);
}

}  // namespace

std::array<std::uint8_t, TableHeader::kBytes> encodeTableHeader(const TableHeader& header) {
    const PackedFields packed{
        .definitionBytesLow = static_cast<std::uint16_t>(header.definitionBytes),
        .definitionBytesHigh = static_cast<std::uint8_t>(header.definitionBytes >> kHighBitsShift),
        .flags = flagsOf(header),
        .lastRecordAndCounter = (header.lastRecordBytes & kLastRecordMask) |
                                static_cast<std::uint32_t>(header.updateCounter) << kCounterShift};
    std::array<std::uint8_t, TableHeader::kBytes> bytes{};
    std::uint8_t* at = bytes.data();
    forEachStoredField(header, packed, [&]<typename Number>(const Number& value) {
        storeLittle<Number>(at, value);
        at += sizeof value;
    });
    return bytes;
}

std::optional<TableHeader> decodeTableHeader(RecordView bytes) {
    if (bytes.size() < TableHeader::kUpdateBytes) return std::nullopt;
    TableHeader header;
    PackedFields packed;
    const std::uint8_t* at = bytes.data();
    forEachStoredField(header, packed, [&]<typename Number>(Number& value) {
        value = loadLittle<Number>(at);
        at += sizeof value;
    });
    if (packed.marker != kMarker) return std::nullopt;

    header.definitionBytes = packed.definitionBytesLow | packed.definitionBytesHigh << kHighBitsShift;
    header.lastRecordBytes = packed.lastRecordAndCounter & kLastRecordMask;
    header.updateCounter = static_cast<std::uint8_t>(packed.lastRecordAndCounter >> kCounterShift);
    if (header.treeLevels > 0 && header.treeEntryCode == 0) header.treeEntryCode = kUsualEntryCode;
    takeFlags(header, packed.flags);
    return header;
}

}  // namespace tuvak::inline tables
