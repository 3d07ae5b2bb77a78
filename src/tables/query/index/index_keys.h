#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tables/query/keys/key_list.h"

namespace tuvak::inline tables {

enum class IndexKind : std::uint8_t { Separate, Tree };

/// The end of an index entry: the key sum if there is one, in a tree the two links, then the record's number.
struct EntryTail {
    static constexpr std::size_t kNumberBytes = 4;
    static constexpr std::size_t kLinkBytes = 4;

    IndexKind kind = IndexKind::Separate;
    bool hasKeySum = false;

    /// Without the key sum.
    std::size_t bytes() const { return kNumberBytes + (kind == IndexKind::Tree ? 2 * kLinkBytes : 0); }

    static RecordNumber number(RecordView entry) { return loadDword(&entry[entry.size() - kNumberBytes]); }
    static void setNumber(RecordSpan entry, RecordNumber number) {
        storeDword(&entry[entry.size() - kNumberBytes], static_cast<std::uint32_t>(number));
    }

    void seal(RecordSpan entry) const;
    [[nodiscard]] bool isSound(RecordView entry) const;
};

/// The keys of an index: where a record has them, and how an entry holds them.
class IndexKeys {
public:
    /// Nothing after error 200 for a key that is no field of the table.
    [[nodiscard]] static std::optional<IndexKeys> plan(const RelationDefinition& table, KeyList keys, EntryTail tail);

    /// From what `describe` gave. Nothing, silently, when the table has no such fields.
    [[nodiscard]] static std::optional<IndexKeys> restore(const RelationDefinition& table, std::string_view description,
                                                          std::size_t keyCount, EntryTail tail);

    static std::size_t descriptionBytes(std::size_t keyCount);
    /// The names of the fields that the keys of a description are, in their order; none when it is too short.
    static std::vector<std::string> fieldNames(std::string_view description, std::size_t keyCount);
    std::string describe() const;

    const DefinitionPtr& keyRelation() const { return keyRelation_; }
    const EntryTail& tail() const { return tail_; }
    std::size_t entryBytes() const { return keyRelation_->recordBytes; }
    /// Orders entries.
    const KeyList& entryKeys() const { return entryKeys_; }
    /// Over the table's records: the keys up to the first computed one, which an entry cannot give back.
    const KeyList& searchKeys() const { return searchKeys_; }

    /// Makes `entry` that of the record, without links and not yet sealed.
    void makeEntry(RecordView record, RecordNumber number, Record& entry) const;
    /// Fills the fields of `searchKeys` in a record.
    void unpackEntry(RecordView entry, Record& record) const;

private:
    /// One item of the key relation and what it is a copy of.
    struct Column {
        FieldPart source;
        ItemDescriptor item;
        /// A field of one size in place in both records, whose bytes are copied as they lie: where, and how many.
        bool inPlace = false;
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t size = 0;
    };

    EntryTail tail_;
    KeyList recordKeys_;
    KeyList entryKeys_;
    KeyList searchKeys_;
    std::vector<Column> columns_;
    /// For each key, the array element that it is; 0 for none.
    std::vector<int> elements_;
    DefinitionPtr keyRelation_;
};

}  // namespace tuvak::inline tables
