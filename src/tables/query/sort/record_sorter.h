#pragma once

#include <functional>
#include <memory>

#include "tables/query/keys/key_list.h"
#include "tables/query/sort/merge_sorter.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// A stable sort of any number of records. What memory does not hold goes to a work file, which vanishes with the
/// sorter.
class RecordSorter {
public:
    /// The work file is made beside the file `neighbour`; `secret` keeps its content from lying there in the clear.
    /// `keys` must outlive the sorter.
    RecordSorter(const KeyList& keys, std::string_view neighbour, bool secret,
                 std::size_t memoryLimit = MergeSorter::kDefaultMemory);

    /// False after a file error.
    [[nodiscard]] bool add(RecordView record);
    /// Hands out the records in their order until the consumer answers false.
    [[nodiscard]] bool drain(const std::function<bool(Record&)>& consume);

private:
    SortKeyBuilder keys_;
    std::unique_ptr<SortSpill> spill_;
    MergeSorter sorter_;
};

/// Reads a table from its start, showing the progress, until the visitor answers false. True when it got to the end.
[[nodiscard]] bool forEachRecord(Table& table, const std::function<bool(ReadStatus, Record&)>& visit);

}  // namespace tuvak::inline tables
