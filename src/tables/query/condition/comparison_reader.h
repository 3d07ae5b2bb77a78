#pragma once

#include "tables/query/condition/value_tests.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline tables {

/// What a condition says behind a name: marks, an operator, and values.
struct Comparison {
    Alternatives alternatives;
    /// By "!=".
    bool unequal = false;
    /// By "- " behind the name.
    bool negated = false;
};

/// Reads `[#][- ]operator value`, or a blank and values joined by "," and "/". `subject` gives the values their type.
/// Nothing without an error when that is not what stands there, so that it may be an expression.
[[nodiscard]] std::optional<Comparison> readComparison(AnswerCursor& cursor, const FieldPart& subject);

}  // namespace tuvak::inline tables
