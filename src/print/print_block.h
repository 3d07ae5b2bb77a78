#pragma once

// Print blocks: formats with conditions and counting parts between them.

#include <optional>
#include <variant>
#include <vector>

#include "print/print_format.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"

namespace tuvak::inline print {

struct PrintStep;
/// A default one prints nothing.
using PrintBlock = std::vector<PrintStep>;

struct GuardedSteps {
    ConditionList condition;
    PrintBlock whenMet;
    PrintBlock otherwise;
};

struct PrintStep {
    std::variant<PrintFormat, ItemProgram, GuardedSteps> action;
};

/// Compiles the answer at the read position (the caller has called `beginLine`), which is one of:
///  - an empty line or "$";
///  - steps on one line: ".pr(...)", ".co(...)" or ".pco(...)", each perhaps behind ".se(condition)";
///  - steps between "(" and ")", or on the lines between ".begin_print" and ".end_print".
/// In the last two forms a format may have template lines under it. Nothing after an error: 374 for what is no step,
/// 219 for a stray ".else" or ".end", 368 for a template whose marks do not match its items.
[[nodiscard]] std::optional<PrintBlock> scanPrintBlock(ArgumentScanner& arguments, const FieldScope& scope,
                                                       FormatContext& context);
[[nodiscard]] std::optional<PrintBlock> scanPrintBlock(ArgumentScanner& arguments, const FieldScope& scope);

/// Prints a record, which the counting parts may change. A line that the block leaves open stays in `line`.
void walkFieldConditionList(OutputLine& line, const PrintBlock& block, Record& record);

}  // namespace tuvak::inline print
