#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tables/query/expression/operators.h"
#include "tables/query/fields/field_part.h"

// The elements of a compiled condition.

namespace tuvak::inline tables {

/// A value that a condition states: `number` or `text`, as the thing tested is one.
struct StatedValue {
    NumericValue number;
    /// Without trailing blanks.
    std::string text;
    /// Only as many characters as the text has are compared, and "?" in it stands for any.
    bool prefixOnly = false;
    /// The text is compared in Czech order, with its case and accents.
    bool collated = false;
};

/// One way to pass a test: standing in the relation to `value`, or lying between `value` and `upTo`.
struct Alternative {
    Relation relation = Relation::Equal;
    StatedValue value;
    std::optional<StatedValue> upTo;
};

using Alternatives = std::vector<Alternative>;

/// Met when any element of an array, or any occurrence of a grouped item, passes.
ExpressionPtr makeFieldTest(const FieldPart& field, FieldName::State state, Alternatives alternatives);
ExpressionPtr makeOperandTest(ExpressionPtr operand, Alternatives alternatives);

/// A field test, and the number that its first alternative states. That may be changed in place for as long as nobody
/// but whoever changes it holds the test.
struct NumberFieldTest {
    ExpressionPtr test;
    NumericValue* number = nullptr;
};
NumberFieldTest makeNumberFieldTest(const FieldPart& field, FieldName::State state, Alternatives alternatives);

ExpressionPtr makeNot(ExpressionPtr operand);
/// Met when all tests of one of the lists are; no more of them run than it takes to know.
ExpressionPtr makeAnyOfAll(std::vector<std::vector<ExpressionPtr>> lists);

/// As `number::compare`, but the empty value is greater than any other, as it is in a sort.
int compareFieldValues(const NumericValue& a, const NumericValue& b);

}  // namespace tuvak::inline tables
