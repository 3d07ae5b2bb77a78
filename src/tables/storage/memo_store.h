#pragma once

#include <map>
#include <optional>
#include <string>

#include "tables/format/item.h"
#include "tables/format/record.h"

namespace tuvak::inline tables {

/// The values of one open table that lie outside its records. A new value is held in memory until the
/// next record is written, and forgotten when another record is read.
class MemoStore {
public:
    virtual ~MemoStore() = default;

    /// The bytes of the value in the item's code page: the held one, else the one that the record
    /// refers to. Nothing after a file error.
    std::optional<std::string> load(const ItemDescriptor& item, RecordView record);

    void hold(const ItemDescriptor& item, std::string bytes);
    bool holds(const ItemDescriptor& item) const { return held_.contains(item.offset); }
    bool holdsAny() const { return !held_.empty(); }
    void forget() { held_.clear(); }

    /// Writes the held values to the file and their references into the table's own record.
    bool writeHeld(RecordRef record);

protected:
    /// `reference` is the field's bytes in the record.
    virtual std::optional<std::string> readValue(RecordView reference) = 0;
    /// Stores the value and rewrites `reference`.
    virtual bool writeValue(const ItemDescriptor& item, std::string_view bytes, RecordSpan reference) = 0;

private:
    struct Held {
        ItemDescriptor item;
        std::string bytes;
    };
    std::map<int, Held> held_;
};

/// Leads from the outside items of a definition to the store of the table that is open under it. The
/// first table opened takes the slot until it closes; `Table::bindMemoSlot` takes it over.
struct MemoSlot {
    MemoStore* store = nullptr;
};

/// The value of an outside item through its slot, in the item's code page. Empty when no table is open.
std::optional<std::string> loadMemoValue(const ItemDescriptor& item, RecordView record);

/// Holds a new value for an outside item until the record is written. False when no table is open.
bool storeMemoInMemory(const ItemDescriptor& item, std::string bytes);

}  // namespace tuvak::inline tables
