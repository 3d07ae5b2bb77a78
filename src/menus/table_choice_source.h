#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
        /// Records can be marked: each line then begins with a mark column.
        bool marking = false;
        /// Typed letters are compared from a line's first character, blanks too. Otherwise they are compared from where
        /// the key begins in the first line, after its leading blanks.
        bool fromFirstCharacter = false;
        /// Where the key begins is measured in the last line instead: right-aligned numbers begin there at the
        /// widest.
        bool keyMeasuredAtEnd = false;
        /// Deleted records are listed too.
        bool includesDeleted = false;
        /// Where a record's key lies against the range of keys that the list keeps to: negative before it, 0 within
        /// it, positive beyond it. Through an index the list ends with the last record within it.
        std::function<int(RecordView)> range;
    };

    /// The marked records, by their numbers in the table's file: those listed, or with `allMarked` every record of
    /// the list but those listed.
    struct Marks {
        bool allMarked = false;
        std::vector<RecordNumber> listed;  ///< in the order in which they were marked
    };
    /// The marks that the record numbers of a header can hold.
    static constexpr std::size_t kMostMarks = 65535;

    TableChoiceSource(Table& table, std::vector<const ItemDescriptor*> fields, Options options);

    std::string_view title() const override { return heading; }
    std::string_view footer() const override { return bottomText; }
    int count() const override { return count_; }
    /// Valid while fewer than a few hundred other lines are read. With marking, the mark column comes first.
    std::string_view text(int index) const override;
    /// A mark beyond `kMostMarks` only beeps.
    void setMarked(int index, bool marked) override;
    [[nodiscard]] bool setAllMarked(bool marked) override;
    std::optional<int> markedCount() const override;
    [[nodiscard]] std::optional<std::optional<int>> findTyped(std::string_view typed) const override;
    [[nodiscard]] bool hasFixedWidth() const override { return true; }
    /// Only lines with a mark column can be marked.
    [[nodiscard]] bool takesMarks() const override { return options_.marking; }

    /// The position among those listed, from 1.
    RecordNumber positionOf(int index) const;
    /// The entry at a position among those listed; the nearest one for a position beyond the ends.
    int indexAt(RecordNumber position) const;
    /// The position of an entry's record in the table's order, from 1, which reads it again.
    RecordNumber tablePositionOf(int index) const;
    /// The entry whose record stands at a position in the table's order; nothing when none does.
    std::optional<int> indexOfTablePosition(RecordNumber position) const;
    /// The number of the record in the table's file; 0 when it cannot be read.
    RecordNumber recordNumberOf(int index) const;
    /// The width of a line in cells, without the mark column.
    int lineWidth() const;

    Table& table() const { return table_; }
    const Marks& marks() const { return marks_; }
    /// Starts from marks kept before; record numbers that no record of the list has are kept too.
    void setMarks(Marks marks);
    /// The numbers of the marked records, in the list's order where every record is marked, else in the order in
    /// which they were marked.
    std::vector<RecordNumber> markedRecords() const;

    std::string heading;
    std::string bottomText;

private:
    /// Compares a typed text with the key that a line begins with, in the list's order.
    int compareKey(std::string_view typed, int index) const;
    /// Where the key begins in every line, measured once.
    std::size_t keyStart() const;

    struct Line {
        std::string text;
        RecordNumber number = 0;  ///< in the table's file; 0 when the record could not be read
        std::string shown;        ///< with the mark column
    };
    Line& line(int index) const;
    bool isMarked(RecordNumber number) const { return marks_.allMarked != listed_.contains(number); }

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
    mutable std::optional<std::size_t> keyStart_;
    Marks marks_;
    std::unordered_set<RecordNumber> listed_;
};

}  // namespace tuvak::inline menus
