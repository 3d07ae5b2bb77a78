/*
 * Decides whether a record meets a compiled condition, by walking a tree of small predicates. The
 * leaves fetch a field's or an operand's value and hold it against a list of alternatives, of
 * which one is enough. Every comparison is reduced to a negative, zero or positive order, which
 * the relation then judges. Inner nodes negate a test or join tests as an "or" of "and" lists,
 * with a traced twin that logs each step. The factories build the nodes, and
 * `evalRecordConditions` prepares the frame and starts at the root.
 */
#include "tables/query/condition/value_tests.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"
#include "tables/format/value_tree.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/trace.h"
#include "tables/query/keys/key_list.h"

namespace tuvak::inline tables {
namespace {

// Stands for one character of whatever kind, but only in a value with `prefixOnly`; elsewhere a
// '?' is compared as itself.
constexpr char kWildcard = '?';

// Upper and lower case come out alike in each branch, so a plain comparison does not tell "a" from
// "A" either. A NUL counts as a blank, so a text filled up with NULs equals one filled up with
// blanks.
int comparableChar(char c, Relation relation, const ByteTable& weights) {
    if (c == '\0') c = ' ';
    if (relation == Relation::EqualIgnoringCase) return static_cast<unsigned char>(toLowerCz(c));
    const auto code = static_cast<unsigned char>(c);
    if (relation != Relation::EqualIgnoringAccents && code < 'A') return weights[code];
    return static_cast<unsigned char>(upcaseNational(c));
}

// The collating comparison knows no wildcard, so each '?' of the stated prefix is copied over the
// character at its place: for "N?v", the text "Novak" is cut to "Nov", becomes "N?v" and compares
// equal.
int compareCollatedText(std::string_view text, const StatedValue& stated) {
    std::string compared(stated.prefixOnly ? text.substr(0, stated.text.size()) : text);
    for (std::size_t i = 0; stated.prefixOnly && i < compared.size(); ++i) {
        if (stated.text[i] == kWildcard) compared[i] = kWildcard;
    }
    return compareInNationalOrder(compared, stated.text);
}

int compareText(std::string_view text, const StatedValue& stated, Relation relation) {
    // This relies on the order of the enumerators: the relations from `EqualIgnoringCase` on
    // always go character by character below, even for a collated value.
    if (stated.collated && relation < Relation::EqualIgnoringCase) return compareCollatedText(text, stated);
    const ByteTable& weights = collationWeights();
    const std::string_view wanted = stated.text;
    // A prefix is compared over its own length only, so an empty one matches every text. Otherwise
    // the shorter side is read as if filled with blanks: "AB" equals "AB  ".
    const std::size_t length = stated.prefixOnly ? wanted.size() : std::max(text.size(), wanted.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char have = i < text.size() ? text[i] : ' ';
        const char want = i < wanted.size() ? wanted[i] : ' ';
        if (have == want || (stated.prefixOnly && want == kWildcard)) continue;
        const int order = comparableChar(have, relation, weights) - comparableChar(want, relation, weights);
        if (order != 0) return order;
    }
    return 0;
}

/// `compare` orders the thing tested against a stated value.
template <typename Compare>
[[nodiscard]] bool passesAny(const Alternatives& alternatives, const Compare& compare) {
    // An empty list of alternatives passes nothing. A range includes both its ends and does not
    // ask `satisfies`: for 5 up to 10, the value 10 gives orders 1 and 0 and passes, while 11
    // gives 1 and 1 and fails.
    return std::ranges::any_of(alternatives, [&](const Alternative& alternative) {
        const int order = compare(alternative.value, alternative.relation);
        if (!alternative.upTo) return satisfies(alternative.relation, order);
        return order >= 0 && compare(*alternative.upTo, alternative.relation) <= 0;
    });
}

[[nodiscard]] bool textPasses(std::string_view text, const Alternatives& alternatives) {
    return passesAny(alternatives,
                     [&](const StatedValue& stated, Relation relation) { return compareText(text, stated, relation); });
}

[[nodiscard]] bool numberPasses(const NumericValue& value, const Alternatives& alternatives) {
    return passesAny(alternatives,
                     [&](const StatedValue& stated, Relation) { return compareFieldValues(value, stated.number); });
}

class FieldTest final : public Predicate {
public:
    // An array is split here into one part for each element, so an `arrayCount` of 3 gives three
    // parts and 0 still gives one. A grouped item stays one part, because its occurrences can only
    // be counted in the record itself.
    FieldTest(const FieldPart& field, FieldName::State state, Alternatives alternatives)
        : alternatives_(std::move(alternatives)),
          old_(state == FieldName::State::Old),
          text_(field.item.holdsText()),
          everyOccurrence_(field.item.isGrouped() && field.item.place.occurrence == 0) {
        const int count = field.item.isGrouped() ? 1 : std::max(field.item.arrayCount, 1);
        for (int i = 1; i <= count; ++i) elements_.push_back({itemElement(field.item, i), field.range, field.selector});
    }

    bool isTrue(RecordFrame& frame) const override {
        // A test of the old state falls back to the current record when the frame has no earlier
        // one.
        const RecordView record = old_ && !frame.before.empty() ? frame.before : frame.record();
        if (everyOccurrence_) return anyOccurrencePasses(elements_.front(), record);
        // One passing element is enough, also for a test of difference: an array of 1 and 2 passes
        // "not 1" because of the 2.
        return std::ranges::any_of(elements_, [&](const FieldPart& element) { return passes(element, record); });
    }

    // Needs at least one alternative. The reference stays good as long as the test lives, since
    // the list does not change its size after construction.
    NumericValue& firstNumber() { return alternatives_.front().value.number; }

private:
    bool passes(const FieldPart& field, RecordView record) const {
        if (text_) return textPasses(field.text(record), alternatives_);
        const NumericValue value = field.number(record);
        if (!field.item.isOutside()) return numberPasses(value, alternatives_);
        // A picture or a file equals any value while it is absent, and is less than any otherwise.
        return passesAny(alternatives_, [&](const StatedValue&, Relation) { return value.isZero() ? 0 : -1; });
    }

    bool anyOccurrencePasses(const FieldPart& field, RecordView record) const {
        std::optional<ValueNode> node = findValueNode(record, field.item.id());
        // Without an occurrence the test still runs once, on what the field reads as in such a
        // record, so a condition can also be met by absence.
        if (!node) return passes(field, record);
        for (; node; node = nextItemOccurrence(*node)) {
            if (passes(field, node->subtree())) return true;
        }
        return false;
    }

    std::vector<FieldPart> elements_;
    Alternatives alternatives_;
    bool old_;
    bool text_;
    bool everyOccurrence_;
};

class OperandTest final : public Predicate {
public:
    OperandTest(ExpressionPtr operand, Alternatives alternatives)
        : operand_(std::move(operand)), alternatives_(std::move(alternatives)) {}

    bool isTrue(RecordFrame& frame) const override {
        return operand_->holdsText() ? textPasses(operand_->text(frame), alternatives_)
                                     : numberPasses(operand_->number(frame), alternatives_);
    }

private:
    ExpressionPtr operand_;
    Alternatives alternatives_;
};

class Not final : public Predicate {
public:
    explicit Not(ExpressionPtr operand) : operand_(std::move(operand)) {}
    bool isTrue(RecordFrame& frame) const override { return !operand_->isTrue(frame); }

private:
    ExpressionPtr operand_;
};

class AnyOfAll final : public Predicate {
public:
    explicit AnyOfAll(std::vector<std::vector<ExpressionPtr>> lists) : lists_(std::move(lists)) {}

    // The first list whose tests all pass decides, and later tests are not evaluated. No lists at
    // all give false, but an empty list among them gives true.
    bool isTrue(RecordFrame& frame) const override {
        if (tracingRecords()) [[unlikely]]
            return isTrueTraced(frame);
        return std::ranges::any_of(lists_, [&](const std::vector<ExpressionPtr>& tests) {
            return std::ranges::all_of(tests, [&](const ExpressionPtr& test) { return test->isTrue(frame); });
        });
    }

private:
    // Must stop at the same tests as the untraced way, so that tracing does not change the result.
    // For "(A and B) or C" with A false and C true it logs "Log (", "False", "Or", "True", "Log
    // )"; B leaves no line.
    bool isTrueTraced(RecordFrame& frame) const {
        traceRecordStep("Log (");
        const bool met = std::ranges::any_of(lists_, [&](const std::vector<ExpressionPtr>& tests) {
            if (&tests != lists_.data()) traceRecordStep("Or");
            return std::ranges::all_of(tests, [&](const ExpressionPtr& test) {
                const bool passed = test->isTrue(frame);
                traceRecordStep(passed ? "True" : "False");
                return passed;
            });
        });
        traceRecordStep("Log )");
        return met;
    }

    std::vector<std::vector<ExpressionPtr>> lists_;
};

}  // namespace

ExpressionPtr makeFieldTest(const FieldPart& field, FieldName::State state, Alternatives alternatives) {
    return std::make_shared<FieldTest>(field, state, std::move(alternatives));
}

// The pointer leads into the test returned beside it, so a new number can be put in place without
// building the test again. It must not be used once that test is gone.
NumberFieldTest makeNumberFieldTest(const FieldPart& field, FieldName::State state, Alternatives alternatives) {
    const auto test = std::make_shared<FieldTest>(field, state, std::move(alternatives));
    return {test, &test->firstNumber()};
}

ExpressionPtr makeOperandTest(ExpressionPtr operand, Alternatives alternatives) {
    return std::make_shared<OperandTest>(std::move(operand), std::move(alternatives));
}

ExpressionPtr makeNot(ExpressionPtr operand) { return std::make_shared<Not>(std::move(operand)); }

ExpressionPtr makeAnyOfAll(std::vector<std::vector<ExpressionPtr>> lists) {
    // A lone test needs no node around it, and then leaves no "Log (" lines in the trace.
    if (lists.size() == 1 && lists.front().size() == 1) return lists.front().front();
    return std::make_shared<AnyOfAll>(std::move(lists));
}

int compareFieldValues(const NumericValue& a, const NumericValue& b) {
    // An empty value sorts behind every number, and two empty ones are equal: empty against 5
    // gives 1 - 0 = 1. The search by key places records with this function too, so a change here
    // must suit both, or a bisection passes over records that the test would take.
    return a.isEmpty() || b.isEmpty() ? int{a.isEmpty()} - int{b.isEmpty()} : number::compare(a, b);
}

bool evalRecordConditions(RecordFrame& frame, const ConditionList& condition) {
    if (!condition.test) return true;
    // These settings hold for the evaluation only, because the frame belongs to the caller and may
    // be used on.
    const ScopedValue decimals(frame.decimals, kNaturalDecimals);
    const ScopedValue undo(frame.undo, false);
    const bool met = condition.test->isTrue(frame);
    traceRecordStep(met ? "TRUE " : "FALSE");
    return met;
}

bool evalRecordConditions(RecordView record, const ConditionList& condition) {
    RecordFrame frame(record);
    return evalRecordConditions(frame, condition);
}

}  // namespace tuvak::inline tables
