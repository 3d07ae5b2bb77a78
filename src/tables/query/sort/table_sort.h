#pragma once

#include <optional>

#include "tables/query/keys/key_list.h"
#include "tables/query/sort/merge_sorter.h"
#include "tables/storage/layout.h"

namespace tuvak::inline runtime {
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline tables {

struct SortOptions {
    std::size_t memoryLimit = MergeSorter::kDefaultMemory;
    /// Called when the records turn out not to be in order.
    std::function<void()> onStart;
    /// Called with the first record of each run of damaged ones, and the number of all records.
    std::function<void(RecordNumber, RecordNumber)> onDamage;
};

struct SortResult {
    RecordNumber count = 0;
    /// False when they were in order already.
    bool moved = false;
};

/// Puts the records of the layout's table, which it opens and closes, into the order of the keys; equal keys keep
/// their order. The sorted table is written beside the old one and replaces it when it is whole, and the file keeps its
/// time. Without keys the records are only checked, by their check words as the table settings ask; the trees beside
/// the table are built again under the file settings. Errors: 29 and 339 for check words, 182 for an index.
[[nodiscard]] std::optional<SortResult> sortTableByKeys(Layout& layout, const KeyList& keys, const Settings& settings,
                                                        const SortOptions& options = {});

}  // namespace tuvak::inline tables
