#pragma once

#include <map>
#include <optional>
#include <string>

#include "tables/format/definition.h"

namespace tuvak::inline runtime {
class FileBlock;
}

namespace tuvak::inline tables {

class Table;

/// The values of one open table that lie outside its records. A new value is held in memory until the next record is
/// written, and forgotten when another record is read.
class MemoStore {
    struct Held {
        ItemDescriptor item;
        std::string bytes;
    };
    /// By the field's offset, or in a grouped record by its id and occurrence.
    using HeldValues = std::map<std::pair<int, int>, Held>;

public:
    /// Takes the held values out of a store (which may be null) for a scope, so that reading does not lose them.
    class SetAside {
    public:
        explicit SetAside(MemoStore* store);
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;
        ~SetAside();

    private:
        MemoStore* store_;
        HeldValues values_;
    };

    virtual ~MemoStore() = default;

    /// The bytes of the value in the item's code page: the held one, else the one that the record refers to. Nothing
    /// after a file error.
    [[nodiscard]] std::optional<std::string> load(const ItemDescriptor& item, RecordView record);

    void hold(const ItemDescriptor& item, std::string bytes);
    /// Holds every value that a record has in the store `source`, which may be this one.
    [[nodiscard]] bool holdCopies(MemoStore& source, const RelationDefinition& definition, RecordView record);
    [[nodiscard]] bool holds(const ItemDescriptor& item) const { return held_.contains(keyOf(item)); }
    [[nodiscard]] bool holdsAny() const { return !held_.empty(); }
    void forget() {
        if (holdsAny()) held_.clear();
    }

    /// Writes the held values to the file and their references into the table's own record. Where `replaced`, the
    /// record as it is stored, has room for a value, that may be used again.
    [[nodiscard]] bool writeHeld(RecordRef record, RecordView replaced = {});

protected:
    /// `reference` is the field's bytes in the record.
    [[nodiscard]] virtual std::optional<std::string> readValue(RecordView reference) = 0;
    /// Stores the value and fills `reference`. `replaced` is the reference whose room is free, or empty.
    [[nodiscard]] virtual bool writeValue(const ItemDescriptor& item, std::string_view bytes, RecordSpan reference,
                                          RecordView replaced) = 0;

private:
    static std::pair<int, int> keyOf(const ItemDescriptor& item) {
        return {item.isGrouped() ? static_cast<int>(item.id()) : item.offset, item.place.occurrence};
    }

    HeldValues held_;
};

/// Leads from the outside items of a definition to the store of the table that is open under it. The first table opened
/// takes the slot until it closes; `Table::bindMemoSlot` takes it over.
struct MemoSlot {
    MemoStore* store = nullptr;
};

/// The value of an outside item through its slot, in the item's code page. Empty when no table is open.
[[nodiscard]] std::optional<std::string> loadMemoValue(const ItemDescriptor& item, RecordView record);

/// Holds a new value for an outside item until the record is written. False when no table is open.
[[nodiscard]] bool storeMemoInMemory(const ItemDescriptor& item, std::string bytes);

}  // namespace tuvak::inline tables
