#pragma once

#include <functional>
#include <vector>

#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"
#include "utilities/relation_records.h"

namespace tuvak::inline utilities {

/// Which records a report takes, and what is computed over each.
struct RecordSelection {
    std::vector<ConditionList> conditions;
    ItemProgram program;
    bool programFirst = false;  ///< the conditions see what the program has computed
    DeletedRecords deleted = DeletedRecords::Skip;
};

/// Hands the selected records of a relation to `take`, from the first on, until that answers false or the
/// utility fails.
void forEachSelected(RelationReader& reader, const RecordSelection& selection,
                     const std::function<bool(Record&)>& take);

}  // namespace tuvak::inline utilities
