#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "menus/menu_source.h"
#include "tables/format/record.h"
#include "tables/query/condition/condition_list.h"
#include "tables/storage/table.h"

namespace tuvak::inline menus {

/// The records of an open table as entries of a list, in the table's order (that of its index, when it was opened
/// through one): entry i is the record at position i + 1 of those listed. A line holds the chosen fields, parted by
/// blanks. Through an index its start is taken for the key, and typed letters are looked up by halving.
class TableChoiceSource final : public MenuSource {
public:
    struct Options {
        bool descending = false;   ///< the list runs from the last position to the first
        bool ignoresCase = false;  ///< typed letters are compared without regard to case, else in Czech order
        /// Only the records that meet it are listed.
        std::optional<ConditionList> condition;
    };

    TableChoiceSource(Table& table, std::vector<const ItemDescriptor*> fields, Options options);

    std::string_view title() const override { return heading; }
    std::string_view footer() const override { return bottomText; }
    int count() const override { return count_; }
    /// Valid while fewer than a few hundred other lines are read.
    std::string_view text(int index) const override;
    void setMarked(int, bool) override {}
    std::optional<std::optional<int>> findTyped(std::string_view typed) const override;
    bool hasFixedWidth() const override { return true; }

    /// The position in the table's order, from 1.
    RecordNumber positionOf(int index) const;
    /// The entry at a position; the nearest one for a position beyond the ends.
    int indexAt(RecordNumber position) const;
    /// The number of the record in the table's file; 0 when it cannot be read.
    RecordNumber recordNumberOf(int index) const;
    /// The width of a line in cells.
    int lineWidth() const;

    std::string heading;
    std::string bottomText;

private:
    /// Compares a typed text with the key that a line begins with, in the list's order.
    int compareKey(std::string_view typed, int index) const;

    struct Line {
        std::string text;
        RecordNumber number = 0;  ///< in the table's file; 0 when the record could not be read
    };
    const Line& line(int index) const;

    Table& table_;
    std::vector<const ItemDescriptor*> fields_;
    Options options_;
    int count_ = 0;
    bool keyOrdered_ = false;
    /// Where the records cannot be read by their place in the order (through a tree, or with a condition), what reads
    /// each of them, in the table's order.
    std::vector<RecordNumber> order_;
    mutable Record record_;
    /// Lines read lately, and those of the round before.
    mutable std::unordered_map<int, Line> lines_;
    mutable std::unordered_map<int, Line> older_;
};

}  // namespace tuvak::inline menus
