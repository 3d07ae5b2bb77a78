#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/query/condition/comparison_reader.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/condition/value_tests.h"
#include "tables/query/expression/expression_parser.h"
#include "tables/storage/layout.h"

namespace tuvak::inline tables {
namespace {

constexpr int kDeepestGroup = 100;
/// A line up to this length ends its condition; a longer one may have its end mark in a further line.
constexpr std::size_t kSelfEndingLength = 30;
constexpr int kLongestAnyFieldValue = 2040;
constexpr std::string_view kEndMarks = ";:\x1B";

/// One end of a range that a comparison of a number field sets ("id >= 5"): two of them, for both ends, make a bound.
struct RangeEnd {
    FieldPart field;
    NumericValue value;
    bool low = false;  ///< else the high end
};

/// A test, and what it demands of fields that may be keys. No test: an error has been reported.
struct Element {
    ExpressionPtr test;
    std::vector<KeyBound> bounds;
    std::vector<RangeEnd> ends;
};

Element fail(Error error) {
    rejectAnswer(error);
    return {};
}

Element negate(const Element& element) { return {element.test ? makeNot(element.test) : nullptr, {}}; }

Element anyOf(const std::vector<Element>& elements) {
    std::vector<std::vector<ExpressionPtr>> lists;
    for (const Element& element : elements) lists.push_back({element.test});
    return {makeAnyOfAll(std::move(lists)), {}};
}

std::vector<KeyBound> boundsOf(const FieldPart& field, const Alternatives& alternatives) {
    if (alternatives.size() != 1 || field.item.arrayCount > 0 || field.item.isGrouped()) return {};
    const auto& [relation, value, upTo] = alternatives.front();
    if (relation != Relation::Equal && relation < Relation::EqualIgnoringCase) return {};
    if (!field.item.holdsText()) return {{field, value.number, upTo ? upTo->number : value.number, {}, false}};
    if (upTo) return {};
    const std::string certain = value.prefixOnly ? value.text.substr(0, value.text.find('?')) : value.text;
    return {{field, {}, {}, certain, value.prefixOnly}};
}

/// The end of a range that a comparison of a number field with one value sets. A bound takes in its ends, so "id > 5"
/// sets the same end as "id >= 5": the test leaves out what lies on it.
std::vector<RangeEnd> endsOf(const FieldPart& field, const Alternatives& alternatives) {
    if (alternatives.size() != 1 || field.item.arrayCount > 0 || field.item.isGrouped() || field.item.holdsText())
        return {};
    const auto& [relation, value, upTo] = alternatives.front();
    if (upTo || value.prefixOnly || relation < Relation::Less || relation > Relation::GreaterOrEqual) return {};
    return {{field, value.number, relation == Relation::Greater || relation == Relation::GreaterOrEqual}};
}

/// The bounds of the fields that have both ends of a range among `ends`, the nearest ends of each.
std::vector<KeyBound> boundsOfRanges(const std::vector<RangeEnd>& ends) {
    std::vector<KeyBound> bounds;
    for (const RangeEnd& end : ends) {
        if (std::ranges::any_of(bounds, [&](const KeyBound& bound) { return bound.field.sameAs(end.field); })) continue;
        std::optional<NumericValue> low;
        std::optional<NumericValue> high;
        for (const RangeEnd& other : ends) {
            if (!other.field.sameAs(end.field)) continue;
            std::optional<NumericValue>& side = other.low ? low : high;
            const int nearer = other.low ? 1 : -1;
            if (!side || compareFieldValues(other.value, *side) * nearer > 0) side = other.value;
        }
        if (low && high && compareFieldValues(*low, *high) <= 0) bounds.push_back({end.field, *low, *high, {}, false});
    }
    return bounds;
}

/// Adds to the bounds of the equalities of a condition that must all be met the bounds of the ranges among `ends` of
/// the other fields.
void addBoundsOfRanges(std::vector<KeyBound>& bounds, const std::vector<RangeEnd>& ends) {
    if (ends.size() < 2) return;
    for (KeyBound& range : boundsOfRanges(ends)) {
        const auto same = [&](const KeyBound& bound) { return bound.field.sameAs(range.field); };
        if (std::ranges::none_of(bounds, same)) bounds.push_back(std::move(range));
    }
}

[[nodiscard]] bool isSearchableText(const ItemDescriptor& item) {
    return item.holdsText() && (item.type == ItemType::Text || item.type == ItemType::PackedName ||
                                item.type == ItemType::VariableText || item.type == ItemType::Memo);
}

/// A descriptor that gives the values of a register, a slot, the clock or a variable their type.
FieldPart likenessOf(const RecordExpression& operand, std::string_view name = {}) {
    ItemDescriptor item{.type = ItemType::Decimal};
    if (operand.holdsText()) item = {.type = ItemType::Text, .length = kLongestAnyFieldValue};
    if (equalsNoCase(name, "xb")) item.type = ItemType::Date;
    if (equalsNoCase(name, "xd")) item.type = ItemType::DateTime;
    return {.item = std::move(item)};
}

/// Where a comparison of a field with values begins, in a condition that is nothing else.
struct ComparisonSeed {
    FieldPart field;
    FieldName::State state = FieldName::State::Current;
    std::size_t operatorStart = 0;
    /// What was read from the operator on.
    Comparison comparison;
};

/// Whether another number can be put into the comparison of `seed` without reading it again: it has one value, for a
/// field that holds a plain number, which is read as the digits stand.
[[nodiscard]] bool takesPlainNumber(const ComparisonSeed& seed) {
    const ItemDescriptor& item = seed.field.item;
    const Alternatives& alternatives = seed.comparison.alternatives;
    return alternatives.size() == 1 && !alternatives.front().upTo && !alternatives.front().value.prefixOnly &&
           !item.holdsText() && !item.isOutside() && !item.holdsDate() && !item.holdsDateTime() &&
           !item.holdsPeriod() && !item.isTimeOfDay() && item.type != ItemType::CodeList &&
           item.type != ItemType::Computed;
}

/// The number of a condition of a kept shape, which stands as `fromText` would read it. Nothing if it is no number.
std::optional<NumericValue> readShapeNumber(std::string_view number) {
    // Plain digits, the usual case, read as they would there.
    if (!number.empty() && std::ranges::all_of(number, [](char c) { return isDecimalDigit(c); }))
        return number::fromDigits(number, false);
    return number::fromText(number);
}

/// A comparison of a field with a variable in brackets ("id == [k]"), whose value bounds the field's key.
struct NamedSeed {
    FieldPart field;
    /// The variable's name in small letters.
    std::string name;
};

/// The bound that `seed` takes from its variable now; nothing when the variable cannot give one.
std::optional<KeyBound> boundOfNamed(const NamedSeed& seed) {
    if (!seed.field.item.holdsText()) {
        if (const std::optional<NumericValue> value = plainNumberNamed(seed.name))
            return KeyBound{seed.field, *value, *value, {}, false};
    } else if (std::optional<std::string> text = plainTextNamed(seed.name)) {
        return KeyBound{seed.field, {}, {}, std::move(*text), false};
    }
    return std::nullopt;
}

/// What a comparison of a field demands of its values: one value, or the values from one end on.
enum class Reach : std::uint8_t { None, Equal, Low, High };

Reach reachOf(std::string_view relation) {
    if (relation == "==") return Reach::Equal;
    if (relation == ">=" || relation == ">") return Reach::Low;
    return relation == "<=" || relation == "<" ? Reach::High : Reach::None;
}

/// A comparison of a field, read as an expression, with a value that no record changes and that can be computed before
/// a search: a variable in brackets ("id >= [k]"), or numbers and such variables joined by operators ("id == [k]+1").
struct SteadySeed {
    FieldPart field;
    Reach reach = Reach::None;
    ExpressionPtr value;
    /// A variable that stands alone in brackets, in small letters; empty for any other value.
    std::string name;
    /// The comparison as a whole.
    ExpressionPtr test;
};

/// What a comparison demands of its field now: nothing, one value (a text, for a text field), or one end.
struct Demand {
    Reach reach = Reach::None;
    NumericValue value;
    std::optional<std::string> text;
};

/// What a steady comparison demands now. A text field is bounded only by a text variable, which the expression
/// compares exactly; a number field by a number, a flag or a text as the expression takes it.
Demand demandNow(const SteadySeed& seed) {
    const FieldPart& field = seed.field;
    if (seed.reach == Reach::None || field.item.arrayCount > 0 || field.item.isGrouped()) return {};
    if (field.item.holdsText()) {
        if (seed.reach != Reach::Equal || seed.name.empty() || !isSearchableText(field.item) || !field.range.isWhole())
            return {};
        std::optional<std::string> text = plainTextNamed(seed.name);
        return text ? Demand{.reach = Reach::Equal, .text = std::move(text)} : Demand{};
    }
    std::optional<NumericValue> value;
    if (!seed.name.empty()) {
        value = plainNumberNamed(seed.name);
    } else if (seed.value->isSteady() && !seed.value->holdsText()) {
        RecordFrame frame{RecordView()};
        value = seed.value->number(frame);
    }
    return value ? Demand{.reach = seed.reach, .value = *value} : Demand{};
}

/// The bound or the end of a range that a steady comparison gives its field now.
Element demandOf(const SteadySeed& seed) {
    Demand demand = demandNow(seed);
    Element element;
    if (demand.reach == Reach::Equal && demand.text) {
        element.bounds.push_back({seed.field, {}, {}, std::move(*demand.text), false});
    } else if (demand.reach == Reach::Equal) {
        element.bounds.push_back({seed.field, demand.value, demand.value, {}, false});
    } else if (demand.reach != Reach::None) {
        element.ends.push_back({seed.field, demand.value, demand.reach == Reach::Low});
    }
    return element;
}

}  // namespace

/// One comparison of a condition that is nothing but comparisons of fields that must all be met: with a number as
/// written, or with a steady value.
struct ConditionShapes::JoinedPart {
    std::optional<ComparisonSeed> stated;
    std::optional<SteadySeed> steady;
};

namespace {

using JoinedPart = ConditionShapes::JoinedPart;

/// What the line behind a long condition that is complete can be.
enum class NextLine : std::uint8_t { MayBelong, IsForeign };

class ConditionCompiler {
public:
    ConditionCompiler(ArgumentScanner& arguments, const FieldScope& scope, NextLine nextLine = NextLine::MayBelong)
        : cursor_(arguments), scope_(scope), nextLine_(nextLine) {}

    std::optional<ConditionList> compile() {
        ConditionList list;
        const bool negated = readOpening(list);
        if (aborted()) return std::nullopt;
        Element whole = list.block == ConditionBlock::Plain ? alternatives() : group();
        if (!whole.test) return std::nullopt;
        if (!ranOver_ && cursor_.peek() == ')') return rejectAnswer(Error::UnbalancedParentheses);
        if (!ranOver_ && list.block == ConditionBlock::Plain) {
            list.endedByColon = cursor_.peek() == ':';
            cursor_.advance();
        }
        if (negated) whole = negate(whole);
        if (negated || anyElement_) list.test = std::move(whole.test);
        list.bounds = std::move(whole.bounds);
        list.binary = binary_;
        return list;
    }

    void finishAnswer() {
        if (!ranOver_) cursor_.finishAnswer();
    }

    /// The comparison that the condition just compiled consists of, if that is all it is.
    [[nodiscard]] std::optional<ComparisonSeed> soleComparison() const {
        return elements_ == 1 && !ranOver_ ? seed_ : std::nullopt;
    }

    /// The same for a comparison of a field with a variable in brackets.
    [[nodiscard]] std::optional<NamedSeed> soleNamedComparison() const {
        return elements_ == 1 && !ranOver_ ? namedSeed_ : std::nullopt;
    }

    /// The comparisons that the condition just compiled consists of, each of a field with a number or a steady value,
    /// all of which must be met, if that is all it is.
    [[nodiscard]] std::vector<JoinedPart> joinedComparisons() && {
        return !ranOver_ && elements_ == std::ssize(parts_) ? std::move(parts_) : std::vector<JoinedPart>{};
    }

    /// Compiles a condition that is known to be one comparison of `seed.field`, whose name begins at `nameStart`, from
    /// its operator on, as `compile` would. Nothing, and no error, when the text turns out to hold more: then it has to
    /// be compiled in full.
    std::optional<ConditionList> compileComparison(const ComparisonSeed& seed, std::size_t nameStart) {
        anyElement_ = true;
        cursor_.seek(seed.operatorStart);
        Element test = fieldTest(seed.field, seed.state);
        // A number that the field cannot take (a bad date) has been complained of already: as in namedTest, the
        // comparison is then an expression, and is not read as a value once more.
        if (!test.test && !aborted()) test = expressionInstead(nameStart);
        if (!test.test || moreFollows(false)) return std::nullopt;
        ConditionList list;
        list.endedByColon = cursor_.peek() == ':';
        cursor_.advance();
        list.test = makeAnyOfAll({{std::move(test.test)}});
        list.bounds = std::move(test.bounds);
        return list;
    }

private:
    /// Reads the keyword or the mark of a binary search, and answers whether the keyword negates.
    bool readOpening(ConditionList& list) {
        if (Settings& current = settings(); !current.language.version3) {
            bool& binarySearch = current.tables.binarySearch;
            if (cursor_.rest().size() > 1 && cursor_.accept(' ')) binarySearch = !binarySearch;
            binary_ = binarySearch;
        }
        cursor_.skipBlanks();
        const bool negated = cursor_.accept(".ifnot");
        if (negated || cursor_.accept(".if")) {
            list.block = ConditionBlock::If;
        } else if (cursor_.accept(".select")) {
            list.block = ConditionBlock::Select;
            binary_ = cursor_.accept("_binary");
        } else if (cursor_.at(".sb(") || cursor_.at(".se(")) {
            list.block = ConditionBlock::Select;
            binary_ = cursor_.accept(".sb");
            cursor_.accept(".se");
        } else if (cursor_.accept('~')) {
            binary_ = true;
        }
        if (list.block != ConditionBlock::Plain && !cursor_.accept('(')) rejectAnswer(Error::BadConditionSyntax);
        return negated;
    }

    /// Behind the opening parenthesis.
    Element group() {
        if (depth_ >= kDeepestGroup) return fail(Error::ExpressionTooDeep);
        const ScopedValue deeper(depth_, depth_ + 1);
        const Element inner = alternatives();
        return !inner.test || cursor_.accept(')') ? inner : fail(Error::UnclosedConditionGroup);
    }

    /// Moves to the next element or connector. False at the end of the group or the condition.
    bool moreFollows(bool elementDue) {
        cursor_.skipBlanks();
        if (cursor_.atLineEnd() && (depth_ > 0 || elementDue)) cursor_.skipToContent();
        const bool looksAhead = nextLine_ == NextLine::MayBelong && cursor_.position() > kSelfEndingLength;
        if (looksAhead && cursor_.atLineEnd() && cursor_.nextLine()) {
            cursor_.skipBlanks();
            if (!cursor_.atOneOf(";:&|")) {
                cursor_.seek(0);
                ranOver_ = true;
                return false;
            }
        }
        return !cursor_.atLineEnd() && !cursor_.atOneOf(kEndMarks) && cursor_.peek() != ')';
    }

    /// Elements that stand side by side must all be met, and that binds tighter than "||".
    Element alternatives() {
        std::vector<std::vector<ExpressionPtr>> lists(1);
        std::vector<KeyBound> bounds;
        std::vector<RangeEnd> ends;
        for (bool elementDue = false; moreFollows(elementDue);) {
            elementDue = cursor_.atOneOf("&|");
            if (cursor_.accept("&&")) continue;
            if (cursor_.accept("||") || cursor_.accept('&')) {
                if (!lists.back().empty()) lists.emplace_back();
                continue;
            }
            const bool opensAlternative = lists.size() > 1 && lists.back().empty();
            const ScopedValue keyed(keyedElement_, !opensAlternative);
            Element next = element();
            if (!next.test) return {};
            lists.back().push_back(std::move(next.test));
            std::ranges::move(next.bounds, std::back_inserter(bounds));
            std::ranges::move(next.ends, std::back_inserter(ends));
        }
        if (lists.size() > 1 && lists.back().empty()) lists.pop_back();
        if (lists.size() > 1) return {makeAnyOfAll(std::move(lists)), {}};
        addBoundsOfRanges(bounds, ends);
        return {makeAnyOfAll(std::move(lists)), std::move(bounds), std::move(ends)};
    }

    Element element() {
        anyElement_ = true;
        ++elements_;
        bool negated = false;
        for (; cursor_.skipBlanks() == '!'; cursor_.advance()) negated = true;
        const ScopedValue keyed(keyedElement_, keyedElement_ && !negated);
        const Element plain = plainElement();
        return negated ? negate(plain) : plain;
    }

    Element plainElement() {
        const std::size_t start = cursor_.position();
        if (cursor_.peek() == '(' && !parenthesisStartsNumber()) return cursor_.advance(), group();
        if (cursor_.accept('?')) return anyFieldSearch();
        if (cursor_.peek() == '[') return variableTest(start);
        const std::optional<FieldName> name = replaceNameBySubstitution(cursor_.arguments(), scope_);
        if (!name) return {};
        if (!name->name.empty()) return cursor_.peek() == '(' ? expression(start) : namedTest(*name, start);
        if (cursor_.peek() == '.') return fail(Error::BadConditionValue);
        const bool value = cursor_.atQuote() || cursor_.atOneOf("+-(@{") || isDecimalDigit(cursor_.peek());
        return value ? expression(start) : fail(Error::BadConnector);
    }

    /// Whether an operator follows the parenthesis that closes the one at the cursor.
    bool parenthesisStartsNumber() const {
        const std::string_view text = cursor_.rest();
        int depth = 0;
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') quoted = !quoted;
            if (!quoted) depth += (text[i] == '(') - (text[i] == ')');
            if (depth > 0) continue;
            const std::string_view behind = text.substr(std::min(text.find_first_not_of(' ', i + 1), text.size()));
            return behind.find_first_of("+-*/<>=") == 0 || behind.starts_with("!=");
        }
        return false;
    }

    Element expression(std::size_t start) {
        if (aborted()) return {};
        cursor_.seek(start);
        return {ExpressionParser(cursor_.arguments(), scope_).comparison(), {}};
    }

    /// The old syntax compares a name only with values.
    Element expressionInstead(std::size_t start) {
        return settings().language.version3 ? expression(start) : fail(Error::BadConditionValue);
    }

    /// "field == [name]", "field >= [name]+1" and the like, read as an expression: a search by the field's key goes by
    /// the value compared with, where no record that is tested can change it.
    Element withSteadyBound(Element test, const FieldPart& field, std::size_t operatorStart) {
        const std::size_t end = cursor_.position();
        if (!test.test || end <= operatorStart || field.item.arrayCount > 0 || field.item.isGrouped()) return test;
        cursor_.seek(operatorStart);
        const std::string_view compared = cursor_.rest().substr(0, end - operatorStart);
        const std::size_t relationStart = std::min(compared.find_first_not_of(' '), compared.size());
        const std::size_t valueStart = std::min(compared.find_first_not_of("=<>!", relationStart), compared.size());
        const Reach reach = reachOf(compared.substr(relationStart, valueStart - relationStart));
        const std::string_view valueText = trim(compared.substr(valueStart));
        std::string name;
        if (valueText.size() >= 3 && valueText.front() == '[' && valueText.back() == ']') {
            name = toLowerCz(valueText.substr(1, valueText.size() - 2));
            if (name.find_first_of("[]:.# \t") != std::string::npos) name.clear();
        }
        // The comparison begins with the field, and its relation stands behind it.
        ExpressionPtr value = reach != Reach::None && !field.item.holdsText() ? comparedNumber(test.test) : nullptr;
        cursor_.seek(end);
        if (!value && (name.empty() || !field.item.holdsText())) return test;
        SteadySeed seed{.field = field, .reach = reach, .value = std::move(value), .name = name, .test = test.test};
        Element demand = demandOf(seed);
        test.bounds = std::move(demand.bounds);
        test.ends = std::move(demand.ends);
        if (reach == Reach::Equal && !name.empty() && !test.bounds.empty()) namedSeed_ = NamedSeed{field, name};
        if (seed.value || !name.empty()) parts_.push_back({.steady = std::move(seed)});
        return test;
    }

    Element namedTest(const FieldName& name, std::size_t start) {
        if (cursor_.peek() == ',') return fieldListTest(name);
        if (!name.qualifier.empty() && !scope_.find(name) &&
            kindOfNamed(toLowerCz(name.qualifier + "." + name.name)) != NamedKind::Unknown) {
            return expression(start);
        }
        if (const auto item = resolveQualifiedName(scope_, name)) {
            if (item->arrayCount > 0 && cursor_.peek() == '[' && !isDecimalDigit(cursor_.peek(1)))
                return expression(start);
            const std::optional<FieldPart> field = readPart(*item);
            const std::size_t operatorStart = cursor_.position();
            Comparison comparison;
            const Element test = field ? fieldTest(*field, name.state, &comparison) : Element{};
            if (test.test) {
                seed_ = ComparisonSeed{*field, name.state, operatorStart, std::move(comparison)};
                parts_.push_back({.stated = seed_});
            }
            if (test.test || !field || aborted()) return test.test ? test : expressionInstead(start);
            return withSteadyBound(expressionInstead(start), *field, operatorStart);
        }
        const ExpressionPtr pseudo = ExpressionParser(cursor_.arguments(), scope_).pseudoField(name);
        if (pseudo) return operandTest(pseudo, likenessOf(*pseudo, name.name), start);
        if (name.name.size() == 1 && toLowerCz(name.name.front()) == 'q') return fail(Error::BadSlotLength);
        return fail(exceedsNameWidth(scope_, name) ? Error::NameTooLong : Error::UnknownNameInCondition);
    }

    std::optional<FieldPart> readPart(const ItemDescriptor& item) {
        const std::optional<Subrange> range = parseSubrangeSpec(cursor_.arguments());
        if (!range) return rejectAnswer(Error::BadSubrange);
        FieldPart field{.item = item};
        if (range->isWhole()) return field;
        const int end = range->start + range->length;
        if (const int last = lastSelectorOf(item)) {
            if (end > last)
                return rejectAnswer(item.holdsDateTime() ? Error::SubrangeOutside : Error::SubrangeNotAllowed);
            field.selector = std::max(range->length, 0);
            return field;
        }
        if (!item.holdsText() && item.type != ItemType::Digits && item.type != ItemType::Text) {
            return rejectAnswer(Error::SubrangeNotAllowed);
        }
        if (end > field.capacity()) return rejectAnswer(Error::SubrangeOutside);
        field.range = *range;
        return field;
    }

    /// No test and no error when no comparison with values follows.
    Element fieldTest(const FieldPart& field, FieldName::State state, Comparison* read = nullptr) {
        const std::optional<Comparison> comparison = readComparison(cursor_, field);
        if (!comparison) return {};
        if (read) *read = *comparison;
        Element test{makeFieldTest(field, state, comparison->alternatives), boundsOf(field, comparison->alternatives),
                     endsOf(field, comparison->alternatives)};
        return applyMarks(std::move(test), *comparison);
    }

    Element operandTest(const ExpressionPtr& operand, const FieldPart& likeness, std::size_t start) {
        const std::optional<Comparison> comparison = readComparison(cursor_, likeness);
        if (!comparison) return expressionInstead(start);
        return applyMarks({makeOperandTest(operand, comparison->alternatives), {}}, *comparison);
    }

    Element applyMarks(Element test, const Comparison& comparison) const {
        if (binary_ && keyedElement_) {
            const Relation relation = comparison.alternatives.front().relation;
            if (relation >= Relation::Less && relation <= Relation::GreaterOrEqual) return fail(Error::BinaryOrdering);
            if (comparison.negated) return fail(Error::BinaryNegation);
        }
        if (comparison.unequal != comparison.negated) return negate(test);
        return test;
    }

    Element variableTest(std::size_t start) {
        const std::optional<std::string> name = ExpressionParser(cursor_.arguments(), scope_).bracketedName();
        const NamedKind kind = name ? kindOfNamed(*name) : NamedKind::Unknown;
        if (kind == NamedKind::Unknown) return fail(Error::UnknownNameInCondition);
        if (kind == NamedKind::Other) return fail(Error::WrongVariableKind);
        if (cursor_.atLineEnd() || cursor_.atOneOf(";)&|")) return expression(start);
        const ExpressionPtr operand = makeNamedOperand(*name);
        return operandTest(operand, likenessOf(*operand), start);
    }

    /// The one comparison at the cursor, for each of the fields in turn.
    Element anyFieldTest(const std::vector<ItemDescriptor>& items) {
        const std::size_t start = cursor_.position();
        std::vector<Element> tests;
        for (const ItemDescriptor& item : items) {
            cursor_.seek(start);
            const std::optional<FieldPart> field = readPart(item);
            if (!field || !tests.emplace_back(fieldTest(*field, FieldName::State::Current)).test) {
                return fail(Error::BadConditionValue);
            }
        }
        return anyOf(tests);
    }

    Element fieldListTest(FieldName name) {
        std::vector<ItemDescriptor> items;
        for (;;) {
            const std::optional<ItemDescriptor> item = resolveQualifiedName(scope_, name);
            if (!item) return fail(Error::UnknownNameInCondition);
            if (items.emplace_back(*item).holdsText() != items.front().holdsText()) return fail(Error::MixedFieldList);
            if (!cursor_.accept(',')) return anyFieldTest(items);
            const std::optional<FieldName> next = replaceNameBySubstitution(cursor_.arguments(), scope_);
            if (!next) return {};
            name = *next;
        }
    }

    Element anyFieldSearch() {
        if (cursor_.atQuote()) cursor_.arguments().replace(cursor_.position(), 0, " ");
        const FieldPart anyText{.item = {.type = ItemType::Text, .length = kLongestAnyFieldValue}};
        const std::optional<Comparison> comparison = readComparison(cursor_, anyText);
        if (!comparison) return fail(Error::BadConditionValue);

        std::vector<Element> tests;
        const auto length = std::ssize(comparison->alternatives.front().value.text);
        for (const ItemDescriptor& item : scope_.items()) {
            if (!isSearchableText(item) || item.textCapacity() < length) continue;
            const ExpressionPtr test =
                makeFieldTest({.item = item}, FieldName::State::Current, comparison->alternatives);
            if (!tests.emplace_back(applyMarks({test, {}}, *comparison)).test) return {};
        }
        return anyOf(tests);
    }

    AnswerCursor cursor_;
    const FieldScope& scope_;
    NextLine nextLine_;
    int depth_ = 0;
    bool binary_ = false;
    /// A binary search would go by the element being read: it is neither negated nor the start of an alternative.
    bool keyedElement_ = true;
    bool anyElement_ = false;
    /// The scanner has been left at the start of a line that belongs to whoever reads next.
    bool ranOver_ = false;
    int elements_ = 0;
    /// The last comparison of a field that was read.
    std::optional<ComparisonSeed> seed_;
    /// The last comparison of a field with a variable in brackets that gave a bound.
    std::optional<NamedSeed> namedSeed_;
    /// The comparisons of fields with a number or a steady value, in the order read.
    std::vector<JoinedPart> parts_;
};

/// A reader of a short condition text, a class of characters at a time.
struct ShortText {
    std::string_view text;
    std::size_t at = 0;

    /// Passes over the characters from here on that belong; whether there was one.
    template <typename Belongs>
    bool skip(Belongs belongs) {
        const std::size_t start = at;
        while (at < text.size() && belongs(text[at])) ++at;
        return at > start;
    }
    bool accept(char c) { return at < text.size() && text[at] == c && (++at, true); }
    void skipBlanks() {
        skip([](char c) { return c == ' '; });
    }
    [[nodiscard]] bool ended() const { return at == text.size(); }
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

[[nodiscard]] bool isOperatorCharacter(char c) { return c == '=' || c == '<' || c == '>' || c == '!'; }

/// The part of a condition in front of the number that it ends with, for a condition that has the form of a name, an
/// operator and a number, short enough not to go on in the next line. Nothing for any other condition. A blank alone
/// is equality there: then the number is plain digits, which read alike as a value typed into a field and as one of
/// an expression.
std::optional<std::string_view> comparisonShape(std::string_view text) {
    if (text.size() > kSelfEndingLength) return std::nullopt;
    ShortText reader{text};
    const auto digit = [](char c) { return isDecimalDigit(c); };
    reader.skipBlanks();
    if (reader.ended() || !isLetter(text[reader.at])) return std::nullopt;
    reader.skip([](char c) { return isLetter(c) || isDecimalDigit(c); });
    const bool blank = reader.skip([](char c) { return c == ' '; });
    if (!reader.skip(isOperatorCharacter)) {
        const std::size_t number = reader.at;
        if (!blank || !reader.skip(digit)) return std::nullopt;
        reader.skipBlanks();
        return reader.ended() ? std::optional(text.substr(0, number)) : std::nullopt;
    }
    reader.skipBlanks();
    const std::size_t prefix = reader.at;
    reader.accept('-');
    if (!reader.skip(digit)) return std::nullopt;
    if (reader.accept('.') && !reader.skip(digit)) return std::nullopt;
    reader.skipBlanks();
    if (!reader.ended()) return std::nullopt;
    return text.substr(0, prefix);
}

/// Whether the part in front of the number of a comparison shape ends in a blank behind the name, not in an operator.
[[nodiscard]] bool isBlankEquality(std::string_view prefix) {
    const std::size_t last = prefix.find_last_not_of(' ');
    return last != std::string_view::npos && !isOperatorCharacter(prefix[last]);
}

/// Whether a condition has the form of a name, "==" and a variable in brackets, short enough not to go on in the next
/// line, so that it compiles alike for as long as the variable is of the same kind.
[[nodiscard]] bool isNamedComparison(std::string_view text) {
    const auto word = [](char c) { return isLetter(c) || isDecimalDigit(c); };
    if (text.size() > kSelfEndingLength) return false;
    ShortText reader{text};
    reader.skipBlanks();
    if (reader.ended() || isDecimalDigit(text[reader.at]) || !reader.skip(word)) return false;
    reader.skipBlanks();
    if (!reader.accept('=') || !reader.accept('=')) return false;
    reader.skipBlanks();
    if (!reader.accept('[') || !reader.skip(word) || !reader.accept(']')) return false;
    reader.skipBlanks();
    return reader.ended();
}

/// What `readJoinedForm` learns of a condition.
struct JoinedText {
    /// The text with each number that is a whole value put as a mark of its form.
    std::string& marked;
    std::vector<std::string_view>& numbers;
    /// Whether each comparison is of a number as written; else of a value in which variables in brackets stand.
    std::vector<bool>& stated;
    /// The variables in brackets, in the order written.
    std::vector<std::string_view>& names;
};

/// What the value of a comparison in a joined condition is.
enum class JoinedValue : std::uint8_t { Number, Variable, Computed };

/// Reads the value of a comparison in a joined condition: a number, a variable in brackets, or numbers and variables in
/// brackets joined by operators, in which one variable at least stands. Nothing for any other.
std::optional<JoinedValue> readJoinedValue(ShortText& reader, JoinedText& form, std::size_t& copied) {
    constexpr char kNumberMark = '\x01';
    constexpr std::string_view kOperators = " .+-*/";
    const auto word = [](char c) { return isLetter(c) || isDecimalDigit(c); };
    const auto digit = [](char c) { return isDecimalDigit(c); };
    const std::string_view text = reader.text;
    const std::size_t start = reader.at;
    const bool negative = reader.accept('-');
    bool number = reader.skip(digit);
    const bool decimals = number && reader.accept('.');
    if (decimals) number = reader.skip(digit);
    if (number) {
        const std::size_t end = reader.at;
        reader.skipBlanks();
        if (reader.ended() || text[reader.at] == '&') {
            // A number of another form might be read otherwise, so the mark tells its sign and its decimal point.
            form.marked.append(text.substr(copied, start - copied)).push_back(kNumberMark);
            if (negative) form.marked.push_back('-');
            if (decimals) form.marked.push_back('.');
            form.numbers.push_back(text.substr(start, end - start));
            copied = end;
            form.stated.push_back(true);
            return JoinedValue::Number;
        }
    }
    reader.at = start;
    const std::size_t names = form.names.size();
    // A parenthesis left open would take in the next line.
    int depth = 0;
    while (!reader.ended() && text[reader.at] != '&') {
        depth += (text[reader.at] == '(') - (text[reader.at] == ')');
        if (depth < 0) return std::nullopt;
        if (reader.accept('(') || reader.accept(')')) continue;
        if (reader.accept('[')) {
            const std::size_t name = reader.at;
            if (!reader.skip(word) || !reader.accept(']')) return std::nullopt;
            form.names.push_back(text.substr(name, reader.at - 1 - name));
        } else if (!reader.skip([&](char c) { return digit(c) || kOperators.find(c) != std::string_view::npos; })) {
            return std::nullopt;
        }
    }
    form.stated.push_back(false);
    if (depth != 0 || form.names.size() == names) return std::nullopt;
    const std::string_view value = trim(text.substr(start, reader.at - start));
    const bool alone = form.names.size() == names + 1 && value.front() == '[' && value.back() == ']';
    return alone ? JoinedValue::Variable : JoinedValue::Computed;
}

/// Reads a condition of comparisons joined by "&&", each of a name with a value that `readJoinedValue` reads ("id >= 5
/// && id <= [k]", "id == [k]+1"), which compiles alike for as long as only its numbers change, and answers whether it
/// is one. A lone comparison is one only where its value is computed.
bool readJoinedForm(std::string_view text, JoinedText form) {
    form.marked.clear();
    form.numbers.clear();
    form.stated.clear();
    form.names.clear();
    ShortText reader{text};
    std::size_t copied = 0;
    bool computed = false;
    for (;;) {
        reader.skipBlanks();
        if (reader.ended() || !isLetter(text[reader.at])) return false;
        reader.skip([](char c) { return isLetter(c) || isDecimalDigit(c); });
        reader.skipBlanks();
        if (!reader.skip([](char c) { return c == '=' || c == '<' || c == '>' || c == '!'; })) return false;
        reader.skipBlanks();
        const std::optional<JoinedValue> value = readJoinedValue(reader, form, copied);
        if (!value) return false;
        computed = computed || *value == JoinedValue::Computed;
        if (reader.ended()) break;
        if (!reader.accept('&') || !reader.accept('&')) return false;
    }
    form.marked.append(text.substr(copied));
    return form.stated.size() >= 2 || computed;
}

}  // namespace

std::optional<ConditionList> evalSelectCondition(ArgumentScanner& arguments, const FieldScope& scope) {
    if (aborted()) return std::nullopt;
    return ConditionCompiler(arguments, scope).compile();
}

std::optional<ConditionList> compileStatementCondition(ArgumentScanner& arguments, const FieldScope& scope) {
    if (aborted()) return std::nullopt;
    return ConditionCompiler(arguments, scope, NextLine::IsForeign).compile();
}

struct ConditionShapes::Shape {
    /// The text in front of the number, and whether the number has a sign and decimals: a number of another form
    /// might be read otherwise.
    std::string prefix;
    bool negative = false;
    bool decimals = false;
    /// The number can be put into the comparison as it was compiled.
    bool takesNumber = false;
    ComparisonSeed seed;
    /// The list made last by `withNumber`, and the number stated in its test.
    std::shared_ptr<ConditionList> list;
    NumericValue* number = nullptr;

    /// What the compiler makes of the comparison of `seed` when `stated` stands in it.
    std::shared_ptr<const ConditionList> withNumber(const NumericValue& stated) {
        const NumericValue value = seed.field.select(stated);
        // A list that nobody holds any more takes the number where the last one stood: in its test and, as the sole
        // bound of an equality, in that.
        if (list && list.use_count() == 1) {
            *number = value;
            for (KeyBound& bound : list->bounds) bound.low = bound.high = value;
            return list;
        }
        Alternatives alternatives = seed.comparison.alternatives;
        alternatives.front().value.number = value;
        NumberFieldTest made = makeNumberFieldTest(seed.field, seed.state, alternatives);
        Element test{made.test, boundsOf(seed.field, alternatives)};
        if (seed.comparison.unequal != seed.comparison.negated) test = negate(test);
        list = std::make_shared<ConditionList>();
        list->test = makeAnyOfAll({{std::move(test.test)}});
        list->bounds = std::move(test.bounds);
        number = made.number;
        return list;
    }
};

struct ConditionShapes::NamedShape {
    std::string text;
    NamedSeed seed;
    /// What the text was compiled under: the kind of the variable, and the switches of the expression parser.
    NamedKind kind = NamedKind::Unknown;
    bool precedence = false;
    bool identifierLexer = false;
    /// How much of the text the condition took, and the list made last.
    std::size_t length = 0;
    std::shared_ptr<ConditionList> list;

    /// The list with the bound that the variable gives now; null when it gives none.
    std::shared_ptr<const ConditionList> withBound() {
        std::optional<KeyBound> bound = boundOfNamed(seed);
        if (!bound) return nullptr;
        if (list.use_count() == 1) {
            list->bounds.front() = std::move(*bound);
            return list;
        }
        auto made = std::make_shared<ConditionList>(*list);
        made->bounds = {std::move(*bound)};
        list = std::move(made);
        return list;
    }

    [[nodiscard]] bool compiledAlike(std::string_view other, const LanguageSettings& language) const {
        return text == other && precedence == language.precedence && identifierLexer == language.identifierLexer &&
               kind == kindOfNamed(seed.name);
    }
};

struct ConditionShapes::JoinedShape {
    /// The text with its numbers marked, as `readJoinedForm` gives it.
    std::string marked;
    std::vector<JoinedPart> parts;
    /// What the text was compiled under: the variables in brackets, each with its kind, and the switches of the
    /// parser.
    std::vector<std::pair<std::string, NamedKind>> names;
    bool precedence = false;
    bool identifierLexer = false;
    /// The list made last by `withNumbers`, and the numbers stated in its test, one for each comparison of a number.
    std::shared_ptr<ConditionList> list;
    std::vector<NumericValue*> numbers;
    std::vector<NumericValue> values;

    [[nodiscard]] bool compiledAlike(std::string_view other, const LanguageSettings& language) const {
        if (marked != other || precedence != language.precedence || identifierLexer != language.identifierLexer)
            return false;
        return std::ranges::all_of(names, [](const auto& named) { return kindOfNamed(named.first) == named.second; });
    }

    /// What the compiler makes of the condition when `written` stand in it for its numbers; null when one of them is
    /// no number.
    std::shared_ptr<const ConditionList> withNumbers(const std::vector<std::string_view>& written) {
        values.clear();
        auto number = written.begin();
        for (const JoinedPart& part : parts) {
            if (!part.stated) continue;
            const std::optional<NumericValue> value = readShapeNumber(*number++);
            if (!value) return nullptr;
            values.push_back(part.stated->field.select(*value));
        }
        // A list that nobody holds any more takes the numbers where the last ones stood.
        if (list && list.use_count() == 1) {
            for (std::size_t i = 0; i < values.size(); ++i) *numbers[i] = values[i];
        } else {
            remake();
        }
        refreshBounds();
        return list;
    }

    static bool negated(const ComparisonSeed& seed) { return seed.comparison.unequal != seed.comparison.negated; }

    Alternatives alternativesOf(const ComparisonSeed& seed, const NumericValue& value) const {
        Alternatives alternatives = seed.comparison.alternatives;
        alternatives.front().value.number = value;
        return alternatives;
    }

    void remake() {
        std::vector<ExpressionPtr> tests;
        numbers.clear();
        auto value = values.begin();
        for (const JoinedPart& part : parts) {
            if (part.steady) {
                tests.push_back(part.steady->test);
                continue;
            }
            const ComparisonSeed& seed = *part.stated;
            NumberFieldTest made = makeNumberFieldTest(seed.field, seed.state, alternativesOf(seed, *value++));
            tests.push_back(negated(seed) ? makeNot(std::move(made.test)) : std::move(made.test));
            numbers.push_back(made.number);
        }
        list = std::make_shared<ConditionList>();
        list->test = makeAnyOfAll({std::move(tests)});
        boundParts.clear();
    }

    /// A bound of the list: the comparison whose field it bounds, and its values.
    struct Slot {
        std::size_t part = 0;
        NumericValue low;
        NumericValue high;
        const std::string* text = nullptr;
    };

    Demand demandNow(const JoinedPart& part, std::size_t index, const NumericValue*& value) const {
        if (part.stated) return {.reach = statedReach[index], .value = *value++};
        return tables::demandNow(*part.steady);
    }

    /// Gives the list the bounds that the comparisons give their fields now, as the compiler would find them: those of
    /// the equalities, then the nearest ends of each other field that has both. Where they bound the same fields as
    /// before, only their values change.
    void refreshBounds() {
        demands.clear();
        const NumericValue* value = values.data();
        for (std::size_t i = 0; i < parts.size(); ++i) demands.push_back(demandNow(parts[i], i, value));
        slots.clear();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Demand& demand = demands[i];
            if (demand.reach == Reach::Equal)
                slots.push_back({i, demand.value, demand.value, demand.text ? &*demand.text : nullptr});
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool ranged = demands[i].reach == Reach::Low || demands[i].reach == Reach::High;
            if (!ranged || firstEndOf(i) != i ||
                std::ranges::any_of(slots, [&](const Slot& slot) { return sameField[slot.part] == sameField[i]; })) {
                continue;
            }
            const NumericValue* low = nullptr;
            const NumericValue* high = nullptr;
            for (std::size_t other = i; other < parts.size(); ++other) {
                if (sameField[other] != sameField[i]) continue;
                const Reach reach = demands[other].reach;
                const NumericValue*& side = reach == Reach::Low ? low : high;
                const int nearer = reach == Reach::Low ? 1 : -1;
                if (reach != Reach::Low && reach != Reach::High) continue;
                if (!side || compareFieldValues(demands[other].value, *side) * nearer > 0) side = &demands[other].value;
            }
            if (low && high && compareFieldValues(*low, *high) <= 0) slots.push_back({i, *low, *high, nullptr});
        }
        std::vector<KeyBound>& bounds = list->bounds;
        const bool same =
            std::ranges::equal(slots, boundParts, [](const Slot& slot, std::size_t part) { return slot.part == part; });
        if (!same) {
            bounds.clear();
            boundParts.clear();
            for (const Slot& slot : slots) {
                bounds.push_back({fieldOf(parts[slot.part]), {}, {}, {}, false});
                boundParts.push_back(slot.part);
            }
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            bounds[i].low = slots[i].low;
            bounds[i].high = slots[i].high;
            if (slots[i].text) bounds[i].text = *slots[i].text;
        }
    }

    /// The first comparison that sets an end of the field of comparison `index`.
    std::size_t firstEndOf(std::size_t index) const {
        for (std::size_t i = 0; i < index; ++i) {
            const Reach reach = demands[i].reach;
            if (sameField[i] == sameField[index] && (reach == Reach::Low || reach == Reach::High)) return i;
        }
        return index;
    }

    static const FieldPart& fieldOf(const JoinedPart& part) {
        return part.stated ? part.stated->field : part.steady->field;
    }

    /// Learns once what never changes: what each comparison of a number demands, and which compare the same field.
    void learnParts() {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const JoinedPart& part = parts[i];
            std::size_t first = i;
            for (std::size_t other = 0; other < i; ++other) {
                if (fieldOf(parts[other]).sameAs(fieldOf(part))) {
                    first = other;
                    break;
                }
            }
            sameField.push_back(first);
            Reach reach = Reach::None;
            if (part.stated && !negated(*part.stated)) {
                const Alternatives& alternatives = part.stated->comparison.alternatives;
                const std::vector<RangeEnd> ends = endsOf(part.stated->field, alternatives);
                if (!boundsOf(part.stated->field, alternatives).empty()) {
                    reach = Reach::Equal;
                } else if (!ends.empty()) {
                    reach = ends.front().low ? Reach::Low : Reach::High;
                }
            }
            statedReach.push_back(reach);
        }
    }

    /// For each comparison: the first one of the same field, and what it demands where it is of a number.
    std::vector<std::size_t> sameField;
    std::vector<Reach> statedReach;
    std::vector<Demand> demands;
    std::vector<Slot> slots;
    /// The comparison whose field each bound of the list bounds.
    std::vector<std::size_t> boundParts;
};

ConditionShapes::ConditionShapes() = default;
ConditionShapes::~ConditionShapes() = default;

void ConditionShapes::follow(const Layout& chain) {
    std::size_t links = 0;
    bool same = true;
    for (const Layout* layout = &chain; layout; layout = layout->next.get(), ++links) {
        same = same && links < definitions_.size() && definitions_[links] == layout->definition &&
               aliases_[links] == layout->alias && shifts_[links] == layout->shift;
    }
    if (same && links == definitions_.size()) return;
    definitions_.clear();
    aliases_.clear();
    shifts_.clear();
    shapes_.clear();
    namedShapes_.clear();
    joinedShapes_.clear();
    for (const Layout* layout = &chain; layout; layout = layout->next.get()) {
        definitions_.push_back(layout->definition);
        aliases_.push_back(layout->alias);
        shifts_.push_back(layout->shift);
    }
    scope_ = FieldScope(chain);
}

ConditionShapes::Found ConditionShapes::find(std::string_view text, const LanguageSettings& language) {
    // The old syntax gives a leading blank a meaning of its own, and a word of the substitution list may stand for
    // another name.
    const auto prefix = language.version3 && !anyNameSubstitutions() ? comparisonShape(text) : std::nullopt;
    if (!prefix) return {};
    Found found{.prefix = prefix,
                .negative = text[prefix->size()] == '-',
                .decimals = text.find('.', prefix->size()) != std::string_view::npos};
    const auto known = std::ranges::find_if(shapes_, [&](const Shape& kept) {
        return kept.prefix == *prefix && kept.negative == found.negative && kept.decimals == found.decimals;
    });
    if (known == shapes_.end()) return found;
    std::rotate(shapes_.begin(), known, known + 1);
    found.kept = &shapes_.front();
    if (found.kept->takesNumber) {
        // The shape leaves only blanks behind the number.
        const std::string_view number = text.substr(prefix->size());
        found.number = readShapeNumber(number.substr(0, number.find(' ')));
    }
    return found;
}

std::shared_ptr<const ConditionList> ConditionShapes::compileKept(std::string_view text, const Layout& chain,
                                                                  const LanguageSettings& language) {
    if (aborted()) return nullptr;
    follow(chain);
    if (const Found found = find(text, language); found.number) return found.kept->withNumber(*found.number);
    return isJoined(text, language) ? compileJoined(language) : nullptr;
}

bool ConditionShapes::isJoined(std::string_view text, const LanguageSettings& language) {
    // A joined condition has "&&" or a variable in brackets; most others are told apart by that alone.
    const bool mayBe = text.find('&') != std::string_view::npos || text.find('[') != std::string_view::npos;
    return mayBe && language.version3 && !anyNameSubstitutions() &&
           readJoinedForm(text, {.marked = marked_, .numbers = numbers_, .stated = stated_, .names = names_});
}

std::shared_ptr<const ConditionList> ConditionShapes::compileJoined(const LanguageSettings& language) {
    const auto known = std::ranges::find_if(
        joinedShapes_, [&](const JoinedShape& kept) { return kept.compiledAlike(marked_, language); });
    if (known == joinedShapes_.end()) return nullptr;
    std::rotate(joinedShapes_.begin(), known, known + 1);
    return joinedShapes_.front().withNumbers(numbers_);
}

void ConditionShapes::keepJoined(std::vector<JoinedPart> parts, const LanguageSettings& language) {
    constexpr std::size_t kMostShapes = 8;
    const bool alike =
        parts.size() == stated_.size() && std::ranges::equal(parts, stated_, [](const JoinedPart& part, bool stated) {
            return stated ? part.stated && takesPlainNumber(*part.stated) : !part.stated;
        });
    if (!alike) return;
    JoinedShape shape{
        .marked = marked_, .precedence = language.precedence, .identifierLexer = language.identifierLexer};
    for (const std::string_view name : names_) shape.names.emplace_back(toLowerCz(name), kindOfNamed(toLowerCz(name)));
    shape.parts = std::move(parts);
    shape.learnParts();
    // A shape whose numbers could not be taken is compiled again, and replaces the one kept.
    std::erase_if(joinedShapes_, [&](const JoinedShape& kept) { return kept.marked == shape.marked; });
    if (joinedShapes_.size() == kMostShapes) joinedShapes_.pop_back();
    joinedShapes_.insert(joinedShapes_.begin(), std::move(shape));
}

std::shared_ptr<const ConditionList> ConditionShapes::compile(ArgumentScanner& arguments, const Layout& chain,
                                                              const LanguageSettings& language) {
    constexpr std::size_t kMostShapes = 8;
    if (aborted()) return nullptr;
    follow(chain);
    const std::string_view text = arguments.rest();
    const std::size_t start = arguments.position();
    const bool joined = isJoined(text, language);
    if (joined) {
        if (auto list = compileJoined(language)) {
            arguments.seek(start + text.size());
            return list;
        }
        if (aborted()) return nullptr;
    }
    const bool named = language.version3 && !anyNameSubstitutions() && isNamedComparison(text);
    if (named) {
        if (auto list = compileNamed(text, language)) {
            arguments.seek(start + namedShapes_.front().length);
            return list;
        }
        if (aborted()) return nullptr;
    }
    const Found found = find(text, language);
    if (found.number) {
        arguments.seek(start + text.size());
        return found.kept->withNumber(*found.number);
    }
    if (found.kept) {
        ConditionCompiler compiler(arguments, scope_, NextLine::IsForeign);
        const std::size_t nameStart = start + text.find_first_not_of(' ');
        if (auto list = compiler.compileComparison(found.kept->seed, nameStart))
            return std::make_shared<const ConditionList>(std::move(*list));
        if (aborted()) return nullptr;
        arguments.seek(start);
    }
    const auto& prefix = found.prefix;
    Shape shape{.prefix = prefix ? std::string(*prefix) : std::string(),
                .negative = found.negative,
                .decimals = found.decimals};
    ConditionCompiler compiler(arguments, scope_, NextLine::IsForeign);
    std::optional<ConditionList> list = compiler.compile();
    if (joined && list) keepJoined(std::move(compiler).joinedComparisons(), language);
    const auto seed = list && prefix ? compiler.soleComparison() : std::nullopt;
    // The equality of a blank is kept only where it takes the number as it stands.
    if (seed && (takesPlainNumber(*seed) || !isBlankEquality(*prefix))) {
        if (shapes_.size() == kMostShapes) shapes_.pop_back();
        shape.takesNumber = takesPlainNumber(*seed);
        shape.seed = *seed;
        shapes_.insert(shapes_.begin(), std::move(shape));
    }
    if (const auto seed = list && named && list->bounds.size() == 1 ? compiler.soleNamedComparison() : std::nullopt) {
        if (namedShapes_.size() == kMostShapes) namedShapes_.pop_back();
        auto kept = std::make_shared<ConditionList>(std::move(*list));
        namedShapes_.insert(namedShapes_.begin(), NamedShape{.text = std::string(text),
                                                             .seed = *seed,
                                                             .kind = kindOfNamed(seed->name),
                                                             .precedence = language.precedence,
                                                             .identifierLexer = language.identifierLexer,
                                                             .length = arguments.position() - start,
                                                             .list = kept});
        return kept;
    }
    return list ? std::make_shared<const ConditionList>(std::move(*list)) : nullptr;
}

std::shared_ptr<const ConditionList> ConditionShapes::compileNamed(std::string_view text,
                                                                   const LanguageSettings& language) {
    const auto known =
        std::ranges::find_if(namedShapes_, [&](const NamedShape& kept) { return kept.compiledAlike(text, language); });
    if (known == namedShapes_.end()) return nullptr;
    std::rotate(namedShapes_.begin(), known, known + 1);
    return namedShapes_.front().withBound();
}

std::optional<ConditionList> evalConditionClean(ArgumentScanner& arguments, const FieldScope& scope) {
    if (aborted()) return std::nullopt;
    ConditionCompiler compiler(arguments, scope);
    std::optional<ConditionList> list = compiler.compile();
    if (list) compiler.finishAnswer();
    return list;
}

}  // namespace tuvak::inline tables
