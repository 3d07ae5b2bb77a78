/*
 * Evaluates the inner nodes of a compiled record expression: chains of arithmetic or joined texts,
 * negation and comparisons. The make functions build immutable nodes that share their operands,
 * and evaluation walks down the tree with one RecordFrame passed by reference. That frame carries
 * the rounding places and the undo flag, which an arithmetic chain clears while its operands run.
 * Numbers and texts convert into each other, so a caller may ask a node for either.
 */
#include "tables/query/expression/operators.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/values/text_values.h"

namespace tuvak::inline tables {
namespace {

// The length is given because a view made from the bare literal would stop at the NUL, and NUL
// bytes must count as blank too.
constexpr std::string_view kBlanks(" \0", 2);

void dropTrailingBlanks(std::string& text) { text.resize(trimRight(text).size()); }

int placesOf(const NumericValue& value) { return value.isDateTime() ? 0 : number::decimals(value); }

// A date-time counts as having no decimal places. The third argument of multiply and divide is the
// number of places to gain or lose: for 1.25 * 0.5 with natural decimals, places is 2 and the
// argument is 2 - 2 - 1 = -1, because the digits 125 * 5 carry three places.
NumericValue scaled(char operation, const NumericValue& a, const NumericValue& b, int decimals) {
    const int places = decimals == kNaturalDecimals ? std::max(placesOf(a), placesOf(b)) : decimals;
    if (a.isDouble() || b.isDouble() || settings().numbers.floatingPoint) {
        return number::markDouble(operation == '*' ? number::multiplyAsDoubles(a, b) : number::divideAsDoubles(a, b),
                                  places);
    }
    if (operation == '*') return number::multiply(a, b, places - placesOf(a) - placesOf(b)).withTag(places);
    return number::divide(a, b, places - placesOf(a) + placesOf(b), Rounding::Nearest).withTag(places);
}

bool allSteady(const ExpressionPtr& first, const std::vector<Term>& terms) {
    return first->isSteady() && std::ranges::all_of(terms, [](const Term& term) { return term.operand->isSteady(); });
}

class Arithmetic final : public RecordExpression {
public:
    Arithmetic(ExpressionPtr first, std::vector<Term> terms) : first_(std::move(first)), terms_(std::move(terms)) {}

    // There is no precedence within one chain: 2 + 3 * 4 held as a single list gives 20, so a
    // product that binds tighter has to arrive as an operand of its own. Quotients are rounded
    // before the next term uses them: in fixed point with two decimals, 1 / 3 * 3 gives 0.33 and
    // then 0.99.
    NumericValue number(RecordFrame& frame) const override {
        // Copied before the flag is cleared. Operands then run with undo off, so in a + (b - c)
        // the outer plus turns into minus while b - c is worked out as written.
        const bool undo = frame.undo;
        const ScopedValue outermostOnly(frame.undo, false);
        NumericValue value = first_->number(frame);
        for (const auto& [operation, operand] : terms_) {
            const NumericValue right = operand->number(frame);
            if (operation == '*' || operation == '/') {
                value = scaled(operation, value, right, frame.decimals);
            } else {
                value = (operation == '+') != undo ? number::add(value, right) : number::subtract(value, right);
            }
        }
        return value;
    }
    bool isSteady() const override { return allSteady(first_, terms_); }

private:
    ExpressionPtr first_;
    std::vector<Term> terms_;
};

class Negation final : public RecordExpression {
public:
    explicit Negation(ExpressionPtr operand) : operand_(std::move(operand)) {}
    NumericValue number(RecordFrame& frame) const override { return number::negate(operand_->number(frame)); }
    bool isSteady() const override { return operand_->isSteady(); }

private:
    ExpressionPtr operand_;
};

class TextList final : public RecordExpression {
public:
    TextList(ExpressionPtr first, std::vector<Term> terms) : first_(std::move(first)), terms_(std::move(terms)) {}

    bool holdsText() const override { return true; }
    NumericValue number(RecordFrame& frame) const override { return textToNumberValue(text(frame)); }

    std::string text(RecordFrame& frame) const override {
        std::string text = first_->text(frame);
        for (const auto& [operation, operand] : terms_) {
            // Cuts the blanks off everything joined so far, not just the operand before it: "a" +
            // "  " | "b" gives "ab".
            if (operation == '|') dropTrailingBlanks(text);
            text += operand->text(frame);
        }
        return text;
    }
    bool isSteady() const override { return allSteady(first_, terms_); }

private:
    ExpressionPtr first_;
    std::vector<Term> terms_;
};

class NumberComparison final : public Predicate {
public:
    NumberComparison(ExpressionPtr left, Relation relation, ExpressionPtr right)
        : left_(std::move(left)), right_(std::move(right)), relation_(relation) {}

    bool isTrue(RecordFrame& frame) const override {
        // Evaluated in a statement of its own, since C++ leaves the order of function arguments
        // open.
        const NumericValue left = left_->number(frame);
        return satisfies(relation_, number::compare(left, right_->number(frame)));
    }
    const ExpressionPtr& right() const { return right_; }

private:
    ExpressionPtr left_;
    ExpressionPtr right_;
    Relation relation_;
};

class TextComparison final : public Predicate {
public:
    TextComparison(ExpressionPtr left, Relation relation, ExpressionPtr right)
        : left_(std::move(left)), right_(std::move(right)), relation_(relation) {}

    bool isTrue(RecordFrame& frame) const override {
        const std::string left = folded(left_->text(frame));
        return satisfies(relation_, left.compare(folded(right_->text(frame))));
    }

private:
    // Works on its own copy. Relations other than the two named here compare the remaining bytes
    // unchanged, so "ab " matches "ab" but not "AB".
    std::string folded(std::string text) const {
        dropTrailingBlanks(text);
        for (char& c : text) {
            if (relation_ == Relation::EqualIgnoringCase) c = toLowerCz(c);
            if (relation_ == Relation::EqualIgnoringAccents) c = upcaseNational(c);
        }
        return text;
    }

    ExpressionPtr left_;
    ExpressionPtr right_;
    Relation relation_;
};

}  // namespace

// A class that builds number() on text(), as TextList does, must override text() as well, or the
// two would call each other without end.
std::string RecordExpression::text(RecordFrame& frame) const { return number::toText(number(frame)); }

bool RecordExpression::isTrue(RecordFrame& frame) const {
    // A text counts by its characters and not by its value: "0" is true, while the number 0 is
    // false.
    return holdsText() ? text(frame).find_first_not_of(kBlanks) != std::string::npos : !number(frame).isZero();
}

NumericValue runCompiledExpr(const RecordExpression& expression, RecordView record, int decimals) {
    RecordFrame frame(record);
    frame.decimals = decimals;
    return expression.number(frame);
}

ExpressionPtr makeArithmetic(ExpressionPtr first, std::vector<Term> terms) {
    // Without terms the operand comes back unwrapped, so an undo flag still reaches a chain inside
    // it instead of being cleared one level too early.
    return terms.empty() ? first : std::make_shared<Arithmetic>(std::move(first), std::move(terms));
}

ExpressionPtr makeNegation(ExpressionPtr operand) { return std::make_shared<Negation>(std::move(operand)); }

ExpressionPtr makeTextList(ExpressionPtr first, std::vector<Term> terms) {
    return terms.empty() ? first : std::make_shared<TextList>(std::move(first), std::move(terms));
}

ExpressionPtr makeNumberComparison(ExpressionPtr left, Relation relation, ExpressionPtr right) {
    return std::make_shared<NumberComparison>(std::move(left), relation, std::move(right));
}

ExpressionPtr makeTextComparison(ExpressionPtr left, Relation relation, ExpressionPtr right) {
    return std::make_shared<TextComparison>(std::move(left), relation, std::move(right));
}

ExpressionPtr comparedNumber(const ExpressionPtr& expression) {
    // A null expression also gives null here. The returned pointer shares ownership, so the
    // operand may outlive the comparison.
    const auto* comparison = dynamic_cast<const NumberComparison*>(expression.get());
    return comparison ? comparison->right() : nullptr;
}

}  // namespace tuvak::inline tables
