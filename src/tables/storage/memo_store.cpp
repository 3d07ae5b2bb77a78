/*
 * Keeps new values of outside items in memory and puts them ahead of the stored ones until the
 * record is written. `load` asks `held_` first and then the derived store through `readValue`;
 * `writeHeld` sends the held values through `writeValue` and places their references in the
 * record. The free functions at the end reach the store through the item's slot.
 */
#include "tables/storage/memo_store.h"

#include <algorithm>

#include "runtime/code_page.h"
#include "tables/format/value_tree.h"
#include "tables/storage/own_memo_store.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

MemoStore* storeOf(const ItemDescriptor& item) { return item.memoSlot ? item.memoSlot->store : nullptr; }

/// One descriptor for each value of the item that the record has room for.
std::vector<ItemDescriptor> valuesOf(const ItemDescriptor& item, RecordView record) {
    std::vector<ItemDescriptor> values;
    if (item.isGrouped()) {
        for (auto node = findValueNode(record, item.id()); node; node = nextItemOccurrence(*node)) {
            values.push_back(item);
            // Occurrences count from 0 and are part of the key; without them the values of a
            // repeated item would replace each other.
            values.back().place.occurrence = static_cast<int>(values.size()) - 1;
        }
    } else {
        for (int index = 1; index <= std::max(item.arrayCount, 1); ++index) values.push_back(itemElement(item, index));
    }
    return values;
}

}  // namespace

MemoStore::SetAside::SetAside(MemoStore* store) : store_(store) {
    if (store_) values_.swap(store_->held_);
}

// Swapping back also moves whatever was held meanwhile into the guard, where it is dropped. The
// store has to outlive the guard.
MemoStore::SetAside::~SetAside() {
    if (store_) values_.swap(store_->held_);
}

std::optional<std::string> MemoStore::load(const ItemDescriptor& item, RecordView record) {
    if (const auto held = held_.find(keyOf(item)); held != held_.end()) return held->second.bytes;
    const RecordView reference = fieldBytes(item, record);
    return reference.empty() ? std::string() : readValue(reference);
}

void MemoStore::hold(const ItemDescriptor& item, std::string bytes) {
    Held& held = held_[keyOf(item)] = {item, std::move(bytes)};
    // `writeHeld` fills the table's own record, so a shift into a joined record must not remain.
    held.item.shift = 0;
}

bool MemoStore::holdCopies(MemoStore& source, const RelationDefinition& definition, RecordView record) {
    for (const ItemDescriptor& item : definition.items) {
        if (!item.isOutside()) continue;
        for (const ItemDescriptor& value : valuesOf(item, record)) {
            auto bytes = source.load(value, record);
            if (!bytes) return false;
            hold(value, std::move(*bytes));
        }
    }
    return true;
}

bool MemoStore::writeHeld(RecordRef record, RecordView replaced) {
    // A failure returns before `forget`, so all values stay held, even those already written.
    for (const auto& [key, held] : held_) {
        Record reference(held.item.valueBytes());
        if (!writeValue(held.item, held.bytes, reference, fieldBytes(held.item, replaced))) return false;
        storeFieldBytes(held.item, reference, record.whole ? RecordRef(*record.whole) : record);
    }
    forget();
    return true;
}

std::optional<std::string> loadMemoValue(const ItemDescriptor& item, RecordView record) {
    MemoStore* store = storeOf(item);
    return store ? store->load(item, record) : std::string();
}

bool storeMemoInMemory(const ItemDescriptor& item, std::string bytes) {
    MemoStore* store = storeOf(item);
    if (store) store->hold(item, std::move(bytes));
    return store != nullptr;
}

}  // namespace tuvak::inline tables
