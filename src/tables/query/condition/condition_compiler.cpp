#include <algorithm>
#include <array>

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

/// An end of a range of a number field that a variable in brackets sets ("id >= [low]"): the variable's name in small
/// letters.
struct NamedEnd {
    FieldPart field;
    std::string name;
    bool low = false;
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

    /// The two comparisons that the condition just compiled consists of, if that is all it is.
    [[nodiscard]] std::optional<std::array<ComparisonSeed, 2>> twoComparisons() const {
        if (elements_ != 2 || ranOver_ || seeds_.size() != 2) return std::nullopt;
        return std::array<ComparisonSeed, 2>{seeds_[0], seeds_[1]};
    }

    /// The two ends of one field's range that variables in brackets set, if that is all the condition is.
    [[nodiscard]] std::optional<std::array<NamedEnd, 2>> namedRange() const {
        if (elements_ != 2 || ranOver_ || namedEnds_.size() != 2 || namedEnds_[0].low == namedEnds_[1].low ||
            !namedEnds_[0].field.sameAs(namedEnds_[1].field)) {
            return std::nullopt;
        }
        return std::array<NamedEnd, 2>{namedEnds_[0], namedEnds_[1]};
    }

    /// The same for a comparison of a field with a variable in brackets.
    [[nodiscard]] std::optional<NamedSeed> soleNamedComparison() const {
        return elements_ == 1 && !ranOver_ ? namedSeed_ : std::nullopt;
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
        // A field bounded by an equality keeps that bound.
        for (KeyBound& range : boundsOfRanges(ends)) {
            const auto same = [&](const KeyBound& bound) { return bound.field.sameAs(range.field); };
            if (std::ranges::none_of(bounds, same)) bounds.push_back(std::move(range));
        }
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

    /// "field == [name]" with a variable, read as an expression: a search by the field's key goes by the value that the
    /// variable holds, which no record that is tested can change. A number field takes the value of a number, a flag or
    /// a text as the expression does; a text field, which the expression compares exactly, that of a text.
    Element withBoundOfNamed(Element test, const FieldPart& field, std::size_t operatorStart) {
        const std::size_t end = cursor_.position();
        if (!test.test || end <= operatorStart || field.item.arrayCount > 0 || field.item.isGrouped()) return test;
        cursor_.seek(operatorStart);
        std::string_view compared = trim(cursor_.rest().substr(0, end - operatorStart));
        cursor_.seek(end);
        const std::size_t operatorLength = compared.find_first_not_of("=<>!");
        const std::string_view relation = compared.substr(0, operatorLength);
        compared = trim(compared.substr(std::min(operatorLength, compared.size())));
        if (compared.size() < 3 || compared.front() != '[' || compared.back() != ']') return test;
        const std::string_view name = compared.substr(1, compared.size() - 2);
        if (name.find_first_of("[]:.# \t") != std::string_view::npos) return test;
        if (relation != "==") {
            std::string lowered = toLowerCz(name);
            Element ended = withEndOfNamed(std::move(test), field, relation, lowered);
            if (!ended.ends.empty()) namedEnds_.push_back({field, std::move(lowered), ended.ends.front().low});
            return ended;
        }
        if (field.item.holdsText() && !(isSearchableText(field.item) && field.range.isWhole())) return test;
        NamedSeed seed{field, toLowerCz(name)};
        if (std::optional<KeyBound> bound = boundOfNamed(seed)) {
            test.bounds = {std::move(*bound)};
            namedSeed_ = std::move(seed);
        }
        return test;
    }

    /// "field >= [name]" and the like with a number variable, which sets an end of a range.
    static Element withEndOfNamed(Element test, const FieldPart& field, std::string_view relation,
                                  std::string_view name) {
        const bool low = relation == ">=" || relation == ">";
        if (field.item.holdsText() || (!low && relation != "<=" && relation != "<")) return test;
        if (const std::optional<NumericValue> value = plainNumberNamed(name)) test.ends = {{field, *value, low}};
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
                seeds_.push_back(*seed_);
            }
            if (test.test || !field || aborted()) return test.test ? test : expressionInstead(start);
            return withBoundOfNamed(expressionInstead(start), *field, operatorStart);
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
    /// Every comparison met, in order.
    std::vector<ComparisonSeed> seeds_;
    /// Every end of a range that a variable in brackets set, in order.
    std::vector<NamedEnd> namedEnds_;
    /// The last comparison of a field with a variable in brackets that gave a bound.
    std::optional<NamedSeed> namedSeed_;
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

/// The parts of a condition of two comparisons of a name with a number, joined by "&&" ("id >= 10 && id <= 20"),
/// short enough not to go on in the next line: the text in front of the first number and that between the two, and
/// where each number stands. Nothing for any other condition.
struct JoinedText {
    std::string_view first;
    std::string_view middle;
    std::array<std::string_view, 2> numbers;
};

/// Reads a name, an operator and a number from `reader` on; where the number stands.
std::optional<std::string_view> readNamedNumber(ShortText& reader) {
    const std::string_view text = reader.text;
    const auto digit = [](char c) { return isDecimalDigit(c); };
    reader.skipBlanks();
    if (reader.ended() || !isLetter(text[reader.at])) return std::nullopt;
    reader.skip([](char c) { return isLetter(c) || isDecimalDigit(c); });
    reader.skipBlanks();
    if (!reader.skip(isOperatorCharacter)) return std::nullopt;
    reader.skipBlanks();
    const std::size_t start = reader.at;
    reader.accept('-');
    if (!reader.skip(digit)) return std::nullopt;
    if (reader.accept('.') && !reader.skip(digit)) return std::nullopt;
    return text.substr(start, reader.at - start);
}

std::optional<JoinedText> joinedShape(std::string_view text) {
    if (text.size() > kSelfEndingLength) return std::nullopt;
    ShortText reader{text};
    const std::optional<std::string_view> one = readNamedNumber(reader);
    if (!one) return std::nullopt;
    reader.skipBlanks();
    if (!reader.accept('&') || !reader.accept('&')) return std::nullopt;
    const std::optional<std::string_view> other = readNamedNumber(reader);
    if (!other) return std::nullopt;
    reader.skipBlanks();
    if (!reader.ended()) return std::nullopt;
    const std::size_t firstEnd = static_cast<std::size_t>(one->data() - text.data());
    const std::size_t middleStart = firstEnd + one->size();
    const std::size_t middleEnd = static_cast<std::size_t>(other->data() - text.data());
    return JoinedText{text.substr(0, firstEnd), text.substr(middleStart, middleEnd - middleStart), {*one, *other}};
}

/// Whether a condition has the form of two comparisons of a name with a variable in brackets by an ordering operator,
/// joined by "&&" ("id >= [low] && id <= [high]"), short enough not to go on in the next line.
[[nodiscard]] bool isNamedRange(std::string_view text) {
    const auto word = [](char c) { return isLetter(c) || isDecimalDigit(c); };
    if (text.size() > kSelfEndingLength) return false;
    ShortText reader{text};
    for (int side = 0; side < 2; ++side) {
        if (side == 1 && (!reader.accept('&') || !reader.accept('&'))) return false;
        reader.skipBlanks();
        if (reader.ended() || isDecimalDigit(text[reader.at]) || !reader.skip(word)) return false;
        reader.skipBlanks();
        if (!reader.accept('<') && !reader.accept('>')) return false;
        reader.accept('=');
        reader.skipBlanks();
        if (!reader.accept('[') || !reader.skip(word) || !reader.accept(']')) return false;
        reader.skipBlanks();
    }
    return reader.ended();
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
    /// The texts in front of the numbers, and whether each number has a sign and decimals.
    std::string first;
    std::string middle;
    std::array<bool, 2> negative{};
    std::array<bool, 2> decimals{};
    std::array<ComparisonSeed, 2> seeds;
    /// The list made last, the numbers stated in its tests, and which of them is the low end of its one bound, where
    /// that bound is the range that the two set.
    std::shared_ptr<ConditionList> list;
    std::array<NumericValue*, 2> numbers{};
    std::optional<std::size_t> lowEnd;

    [[nodiscard]] bool fits(const JoinedText& text) const {
        for (std::size_t at = 0; at < 2; ++at) {
            if (negative[at] != text.numbers[at].starts_with('-') ||
                decimals[at] != (text.numbers[at].find('.') != std::string_view::npos)) {
                return false;
            }
        }
        return first == text.first && middle == text.middle;
    }

    /// What the compiler makes of the two comparisons with these numbers in them, as `alternatives` joins them.
    std::shared_ptr<const ConditionList> withNumbers(const std::array<NumericValue, 2>& stated) {
        const std::array<NumericValue, 2> values{seeds[0].field.select(stated[0]), seeds[1].field.select(stated[1])};
        // A list that nobody holds any more takes the numbers where the last ones stood, and a range its new ends,
        // unless they no longer make one.
        if (list && list.use_count() == 1 && lowEnd && compareFieldValues(values[*lowEnd], values[1 - *lowEnd]) <= 0) {
            *numbers[0] = values[0];
            *numbers[1] = values[1];
            list->bounds.front().low = values[*lowEnd];
            list->bounds.front().high = values[1 - *lowEnd];
            return list;
        }
        std::vector<ExpressionPtr> tests;
        std::vector<KeyBound> bounds;
        std::vector<RangeEnd> ends;
        for (std::size_t at = 0; at < 2; ++at) {
            const ComparisonSeed& seed = seeds[at];
            Alternatives alternatives = seed.comparison.alternatives;
            alternatives.front().value.number = values[at];
            NumberFieldTest made = makeNumberFieldTest(seed.field, seed.state, alternatives);
            numbers[at] = made.number;
            Element test{made.test, boundsOf(seed.field, alternatives), endsOf(seed.field, alternatives)};
            if (seed.comparison.unequal != seed.comparison.negated) test = negate(test);
            tests.push_back(std::move(test.test));
            std::ranges::move(test.bounds, std::back_inserter(bounds));
            std::ranges::move(test.ends, std::back_inserter(ends));
        }
        lowEnd.reset();
        if (bounds.empty() && ends.size() == 2 && ends[0].low != ends[1].low) lowEnd = ends[0].low ? 0 : 1;
        for (KeyBound& range : boundsOfRanges(ends)) {
            const auto same = [&](const KeyBound& bound) { return bound.field.sameAs(range.field); };
            if (std::ranges::none_of(bounds, same)) bounds.push_back(std::move(range));
        }
        if (bounds.size() != 1) lowEnd.reset();
        list = std::make_shared<ConditionList>();
        list->test = makeAnyOfAll({std::move(tests)});
        list->bounds = std::move(bounds);
        return list;
    }
};

struct ConditionShapes::NamedRange {
    std::string text;
    std::array<NamedEnd, 2> ends;
    /// What the text was compiled under: the kinds of the variables, and the switches of the expression parser.
    std::array<NamedKind, 2> kinds{};
    bool precedence = false;
    bool identifierLexer = false;
    /// How much of the text the condition took, and the list made last.
    std::size_t length = 0;
    std::shared_ptr<ConditionList> list;

    /// The list with the bound that the variables give now, as the compiler would make it; null when one of them
    /// gives no end.
    std::shared_ptr<const ConditionList> withBound() {
        std::vector<RangeEnd> now;
        for (const NamedEnd& end : ends) {
            const std::optional<NumericValue> value = plainNumberNamed(end.name);
            if (!value) return nullptr;
            now.push_back({end.field, *value, end.low});
        }
        std::vector<KeyBound> bounds = boundsOfRanges(now);
        if (list.use_count() != 1) list = std::make_shared<ConditionList>(*list);
        list->bounds = std::move(bounds);
        return list;
    }

    [[nodiscard]] bool compiledAlike(std::string_view other, const LanguageSettings& language) const {
        return text == other && precedence == language.precedence && identifierLexer == language.identifierLexer &&
               kinds[0] == kindOfNamed(ends[0].name) && kinds[1] == kindOfNamed(ends[1].name);
    }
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
    namedRanges_.clear();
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
    const Found found = find(text, language);
    return found.number ? found.kept->withNumber(*found.number) : nullptr;
}

std::shared_ptr<const ConditionList> ConditionShapes::compile(ArgumentScanner& arguments, const Layout& chain,
                                                              const LanguageSettings& language) {
    constexpr std::size_t kMostShapes = 8;
    if (aborted()) return nullptr;
    follow(chain);
    const std::string_view text = arguments.rest();
    const std::size_t start = arguments.position();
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
    const bool namedRange = language.version3 && !anyNameSubstitutions() && !named && isNamedRange(text);
    if (namedRange) {
        const auto known = std::ranges::find_if(
            namedRanges_, [&](const NamedRange& kept) { return kept.compiledAlike(text, language); });
        if (known != namedRanges_.end()) {
            std::rotate(namedRanges_.begin(), known, known + 1);
            if (auto list = namedRanges_.front().withBound()) {
                arguments.seek(start + namedRanges_.front().length);
                return list;
            }
            if (aborted()) return nullptr;
        }
    }
    const std::optional<JoinedText> joined =
        found.prefix || !language.version3 || anyNameSubstitutions() ? std::nullopt : joinedShape(text);
    if (joined) {
        if (auto list = compileJoined(text)) {
            arguments.seek(start + text.size());
            return list;
        }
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
    const auto seed = list && prefix ? compiler.soleComparison() : std::nullopt;
    // The equality of a blank is kept only where it takes the number as it stands.
    if (seed && (takesPlainNumber(*seed) || !isBlankEquality(*prefix))) {
        if (shapes_.size() == kMostShapes) shapes_.pop_back();
        shape.takesNumber = takesPlainNumber(*seed);
        shape.seed = *seed;
        shapes_.insert(shapes_.begin(), std::move(shape));
    }
    if (const auto seeds = list && joined ? compiler.twoComparisons() : std::nullopt;
        seeds && takesPlainNumber((*seeds)[0]) && takesPlainNumber((*seeds)[1])) {
        if (joinedShapes_.size() == kMostShapes) joinedShapes_.pop_back();
        JoinedShape kept{.first = std::string(joined->first), .middle = std::string(joined->middle), .seeds = *seeds};
        for (std::size_t at = 0; at < 2; ++at) {
            kept.negative[at] = joined->numbers[at].starts_with('-');
            kept.decimals[at] = joined->numbers[at].find('.') != std::string_view::npos;
        }
        joinedShapes_.insert(joinedShapes_.begin(), std::move(kept));
    }
    if (const auto ends = list && namedRange ? compiler.namedRange() : std::nullopt) {
        if (namedRanges_.size() == kMostShapes) namedRanges_.pop_back();
        auto kept = std::make_shared<ConditionList>(std::move(*list));
        namedRanges_.insert(namedRanges_.begin(),
                            NamedRange{.text = std::string(text),
                                       .ends = *ends,
                                       .kinds = {kindOfNamed((*ends)[0].name), kindOfNamed((*ends)[1].name)},
                                       .precedence = language.precedence,
                                       .identifierLexer = language.identifierLexer,
                                       .length = arguments.position() - start,
                                       .list = kept});
        return kept;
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

std::shared_ptr<const ConditionList> ConditionShapes::compileJoined(std::string_view condition) {
    const std::optional<JoinedText> joined = joinedShape(condition);
    if (!joined) return nullptr;
    const JoinedText& text = *joined;
    const auto known = std::ranges::find_if(joinedShapes_, [&](const JoinedShape& kept) { return kept.fits(text); });
    if (known == joinedShapes_.end()) return nullptr;
    std::rotate(joinedShapes_.begin(), known, known + 1);
    std::array<NumericValue, 2> numbers;
    for (std::size_t at = 0; at < 2; ++at) {
        const std::optional<NumericValue> number = readShapeNumber(text.numbers[at]);
        if (!number) return nullptr;
        numbers[at] = *number;
    }
    return joinedShapes_.front().withNumbers(numbers);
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
