#pragma once

#include <vector>

#include "interp/relations.h"
#include "tables/query/expression/record_expression.h"

// The inner nodes of record expressions.

namespace tuvak::inline tables {

/// An operand with the operator in front of it: one of "+-*/" between numbers, "+" or "|" between texts.
struct Term {
    char operation;
    ExpressionPtr operand;
};

/// Applies the terms from left to right.
ExpressionPtr makeArithmetic(ExpressionPtr first, std::vector<Term> terms);
ExpressionPtr makeNegation(ExpressionPtr operand);
ExpressionPtr makeTextList(ExpressionPtr first, std::vector<Term> terms);

/// These give 1 or 0. Texts are compared without their trailing blanks.
ExpressionPtr makeNumberComparison(ExpressionPtr left, Relation relation, ExpressionPtr right);
ExpressionPtr makeTextComparison(ExpressionPtr left, Relation relation, ExpressionPtr right);
/// The operand on the right of a comparison of numbers; null for any other expression.
ExpressionPtr comparedNumber(const ExpressionPtr& expression);

/// An expression whose value is a truth.
class Predicate : public RecordExpression {
public:
    NumericValue number(RecordFrame& frame) const final { return NumericValue(isTrue(frame) ? 1 : 0); }
    [[nodiscard]] bool isTrue(RecordFrame& frame) const override = 0;
};

}  // namespace tuvak::inline tables
