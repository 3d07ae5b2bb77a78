#pragma once

#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// Finds the records of a table in which they vary in length or have memo values between them. Each level takes five
/// bits of a record's index (its number less one); the nodes lie among the records and never move.
class AddressTree {
public:
    struct Extent {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    /// In a file that is being created the last leaf stays in memory until it is full or `flush` is called.
    AddressTree(TableFile& file, const TableHeader& header, OpenMode mode);

    /// Nothing, without a report, when the tree is damaged or too low.
    [[nodiscard]] std::optional<Extent> find(std::uint64_t index);
    /// Adds the nodes that the next record needs at the end of the file. File error 47 when the tree is full.
    [[nodiscard]] bool growFor(std::uint64_t index);
    [[nodiscard]] bool set(std::uint64_t index, Extent extent);
    [[nodiscard]] bool flush();

    /// False after file error 47 when an entry cannot hold a place that ends here.
    [[nodiscard]] bool requireReach(std::uint64_t end) const;

private:
    [[nodiscard]] std::optional<std::uint64_t> nodeAt(int level, std::uint64_t index);
    [[nodiscard]] std::optional<std::uint64_t> leafOf(std::uint64_t index);
    std::size_t pairOffset(std::uint64_t index) const;
    std::uint64_t loadEntry(const std::uint8_t* at) const;
    void storeEntry(std::uint8_t* at, std::uint64_t value) const;

    TableFile& file_;
    int levels_;
    std::size_t entryBytes_;
    std::uint64_t topNode_;
    bool buffersLeaf_;

    /// The leaf that was found last.
    std::optional<std::uint64_t> knownLeafNumber_;
    std::uint64_t knownLeaf_ = 0;

    std::uint64_t bufferedLeaf_ = 0;
    Record bufferedEntries_;
};

}  // namespace tuvak::inline tables
