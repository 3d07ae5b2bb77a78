#pragma once

#include "tables/query/keys/key_list.h"

// Sorting inside one record of a grouped table. Both sorts are stable.

namespace tuvak::inline tables {

/// Sorts each run of adjoining occurrences of the group with that id by keys over the group's items.
void sortGroupEntries(Record& tree, std::uint32_t groupId, const KeyList& keys);

}  // namespace tuvak::inline tables
