#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/format/item.h"
#include "tables/format/record.h"

namespace tuvak::inline tables {

class OdbcSource;

inline constexpr int kItemNameWidth = 12;
inline constexpr int kGroupedNameWidth = 128;
inline constexpr int kMaxArrayCount = 999;
inline constexpr std::size_t kMaxAliasLength = 20;
inline constexpr int kMaxRecordBytes = 0xFFFE;
inline constexpr std::string_view kDeletionMarkName = "vm";

/// Offsets in the trailer, which stands with the check word at the end of a record's fixed part.
namespace trailer_field {
inline constexpr int kNumber = 0;
inline constexpr int kCreated = 4;
inline constexpr int kChanged = 10;
inline constexpr int kAuthor = 16;
inline constexpr int kBytes = 20;
}  // namespace trailer_field

/// The kind of file that holds the records.
enum class TableKind : std::uint8_t { Own, Dbf, FixedText, Odbc };

/// Whether records end with number, creation stamp, change stamp and author ("~"), and whether the
/// old state of every rewritten record also goes to a journal ("+").
enum class TrailerKind : std::uint8_t { None, Stamps, Journal };

/// Memo file of a dBase table, told by the first byte of the table.
enum class DbfMemoKind : std::uint8_t {
    None = 0,
    Terminated = 1,  ///< ".DBT", texts ended by 0x1A
    Counted = 2,     ///< ".DBT", each value behind a little-endian length
    Counted3 = 3,
    Fpt = 4,  ///< ".FPT", each value behind a big-endian length
    FptLater = 5,
};

/// One line of a grouped definition: a group, an item, or both at once.
struct GroupEntry {
    static constexpr std::uint16_t kRequired = 0x0001;   ///< "!"
    static constexpr std::uint16_t kRepeated = 0x0002;   ///< "*"
    static constexpr std::uint16_t kOwnValue = 0x0008;   ///< "#": a group that has a value too
    static constexpr std::uint16_t kAttribute = 0x1000;  ///< "^"

    std::uint32_t id = 0;    ///< the root is 1
    std::int16_t level = 0;  ///< root 0; a group: its depth + 1; an item: -1 - its depth
    std::uint16_t flags = 0;
    std::string name;
    std::string alias;
    int parent = -1;  ///< index in `entries`
    int end = 0;      ///< index behind the last entry nested in this one
    int item = -1;    ///< index in `items` when the entry carries a value

    [[nodiscard]] bool isGroup() const { return level >= 0; }
};

/// The structure of a relation. Built once by one of the readers, then shared and left unchanged.
struct RelationDefinition {
    TableKind kind = TableKind::Own;
    TrailerKind trailer = TrailerKind::None;
    bool grouped = false;  ///< records are value trees described by `entries`
    bool hasArrays = false;
    bool caseSensitive = false;  ///< "&": item names keep their case
    bool isIndex = false;        ///< a key relation: no deletion mark and no check word
    bool hasKeySum = false;      ///< a key relation with the item "ksum"
    int codePage = 0;
    int nameWidth = kItemNameWidth;  ///< room for a name in the stored form; even

    int recordBytes = 0;    ///< with every variable text at its longest
    VariablePart variable;  ///< `fixedBytes` is set for every flat definition
    int treeLevels = 0;     ///< levels of the address tree; 0: records lie at fixed places
    int treeEntryCode = 0;  ///< an entry of the tree takes 1 << code bytes
    DbfMemoKind dbfMemoKind = DbfMemoKind::None;

    /// The declared items, then "vm", then the four trailer items when there is a trailer.
    std::vector<ItemDescriptor> items;
    int trailerItemCount = 0;
    /// Grouped definitions only: in document order, the root first.
    std::vector<GroupEntry> entries;

    /// Where the outside items of this definition (and of its copies) find their values.
    std::shared_ptr<MemoSlot> memoSlot;
    /// Where the rows of an ODBC table come from.
    std::shared_ptr<OdbcSource> odbcSource;
    /// Header fields of the stored form that are only carried.
    std::uint16_t carriedWord = 0;
    std::uint32_t carriedDword = 0;
    /// The alias, else the base name of the table; at most 20 characters.
    std::string name;

    /// The items without those of the trailer ("vm" included): what listings and transfers walk.
    std::span<const ItemDescriptor> ownItems() const { return std::span(items).first(items.size() - trailerItemCount); }

    /// By name, ignoring case unless `caseSensitive`; trailer items too. In a grouped definition the
    /// first item of that name at any depth, and "vm". Null when there is none.
    const ItemDescriptor* findItem(std::string_view itemName) const;
    [[nodiscard]] bool sameName(std::string_view a, std::string_view b) const;
    [[nodiscard]] bool hasOutsideItems() const;
    /// Only for a flat definition with a trailer.
    int trailerOffset() const { return variable.fixedBytes - trailer_field::kBytes - kWordBytes; }

    /// A cleared record: blanks for dBase and text tables, an empty tree when grouped, else zeros.
    Record newRecord() const;
    void clearRecord(Record& record) const;
    /// The bytes of `record` that are in use: the fixed part and the variable texts, or the tree.
    std::size_t usedBytes(RecordView record) const;
    [[nodiscard]] bool isDeleted(RecordView record) const {
        // Most records are flat records of an own table, marked at the top of their first word.
        constexpr std::uint8_t kDeletedBit = 0x80;
        const bool flat = !grouped && !isIndex && kind != TableKind::FixedText && kind != TableKind::Dbf;
        if (flat && record.size() >= kWordBytes) return record[1] & kDeletedBit;
        return isDeletedOtherwise(record);
    }
    /// `isDeleted` for every kind of record.
    [[nodiscard]] bool isDeletedOtherwise(RecordView record) const;
    void setDeleted(RecordSpan record, bool deleted) const;
};

using DefinitionPtr = std::shared_ptr<const RelationDefinition>;

/// Puts a code page on the definition and on all its text items.
void setDefinitionCodePage(RelationDefinition& definition, int codePage);

/// Appends "#cv", "#dv", "#dz" and "#au" over the trailer, unless they are there or there is none.
void addTrailerFields(RelationDefinition& definition);

/// The last step of every reader: hands the variable part and the memo slot to the items, checks
/// that each item lies inside the record and compiles the computed items. False after an error.
[[nodiscard]] bool completeDefinition(RelationDefinition& definition);

/// True when the used parts of two records differ.
[[nodiscard]] bool recordsDiffer(RecordView a, RecordView b, const RelationDefinition& definition);

}  // namespace tuvak::inline tables
