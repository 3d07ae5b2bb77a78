#pragma once

#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"
#include "tables/query/expression/operands.h"

namespace tuvak::inline tables {

/// One statement of an item program.
struct ItemStatement {
    enum class Kind : std::uint8_t { AssignNumber, AssignText, Guard, Loop, Break, Continue };

    Kind kind = Kind::AssignNumber;
    PlacePtr target;
    ExpressionPtr value;
    /// The assignment as it was written, for the trace.
    std::string source;
    ConditionList condition;
    /// Of a guard, what runs when its condition is met; of a loop, its body.
    ItemProgram body;
    ItemProgram otherwise;
};

}  // namespace tuvak::inline tables
