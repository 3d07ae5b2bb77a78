/*
 * Reads what stands behind a field's name in a condition: marks, an operator, and values typed by
 * the field. Text values are cut to what the field can hold, numbers are checked against the range
 * of short dates and periods. An empty result has two meanings: with an error reported the
 * condition is wrong, without one the caller may read the same text as an expression. The cursor
 * is not put back then, so the caller has to seek.
 */
#include "tables/query/condition/comparison_reader.h"

#include <span>

#include "runtime/coded_text.h"
#include "runtime/settings.h"
#include "tables/query/expression/literals.h"

namespace tuvak::inline tables {
namespace {

constexpr int kLastShortDateYear = 2005;
constexpr int kLastShortPeriodYear = 2010;

// The first spelling that fits wins, so the order of the tables decides between operators that
// begin alike.
std::optional<Relation> acceptOperator(AnswerCursor& cursor, const LanguageSettings& language) {
    using Spellings = std::span<const RelationSpelling>;
    for (const auto& [text, relation] :
         language.version3 ? Spellings(kRecordRelations) : Spellings(kOldRecordRelations)) {
        if (cursor.accept(text)) return relation;
    }
    return std::nullopt;
}

/// While "minus" is enabled, a leading "+" asks for Czech order and a leading "-" for any ending.
void takeSigns(StatedValue& value, const NumberSettings& numbers) {
    // Each leading sign is taken off in turn, so "+-abc" sets both flags and leaves "abc".
    for (; numbers.minus && (value.text.starts_with('+') || value.text.starts_with('-')); value.text.erase(0, 1)) {
        (value.text.front() == '+' ? value.collated : value.prefixOnly) = true;
    }
}

std::optional<StatedValue> readText(AnswerCursor& cursor, const FieldPart& subject, bool prefixOnly,
                                    const NumberSettings& numbers) {
    if (cursor.accept('?')) return StatedValue{};
    if (!cursor.atQuote()) return std::nullopt;
    StatedValue value{.text = readQuotedText(cursor), .prefixOnly = prefixOnly};
    takeSigns(value, numbers);
    // The value is what the field would hold of it. A character of a wide text may take several bytes here.
    const bool cut = subject.item.type != ItemType::WideText;
    // The cut comes before the search for "?", so a wildcard beyond the field's capacity has no
    // effect.
    value.text = trimRight(std::string_view(value.text).substr(0, cut ? subject.capacity() : value.text.size()));
    const std::size_t wildcard = value.text.find('?');
    // A "?" with text behind it turns on prefix matching: in "ab?c" it is at 2 and 3 < 4. In
    // "abc?" it is last, and the flag stays as it was.
    if (wildcard != std::string::npos && wildcard + 1 < value.text.size()) value.prefixOnly = true;
    // Every text begins with the empty one, so a prefix test would no longer single out empty
    // fields.
    if (value.text.empty()) value.prefixOnly = false;
    return value;
}

[[nodiscard]] bool outgrowsItem(const ItemDescriptor& item, const NumericValue& value) {
    const std::int64_t code = number::toInt64(value);
    return (item.type == ItemType::ShortDate && code >= dateToCode({kLastShortDateYear + 1, 1, 1})) ||
           (item.type == ItemType::ShortPeriod && code >= periodCode(kLastShortPeriodYear + 1, 1));
}

std::optional<StatedValue> readValue(AnswerCursor& cursor, const FieldPart& subject, bool prefixOnly,
                                     const Settings& current) {
    cursor.skipBlanks();
    if (subject.item.holdsText() || (subject.item.isOutside() && cursor.atQuote()))
        return readText(cursor, subject, prefixOnly, current.numbers);
    const std::optional<NumericValue> number = readValueFor(cursor, subject.item);
    if (!number) return std::nullopt;
    if (outgrowsItem(subject.item, *number)) return rejectAnswer(Error::ValueTypeMismatch);
    return StatedValue{.number = subject.select(*number)};
}

/// Whether the value just read is only the start of an expression.
[[nodiscard]] bool expressionGoesOn(AnswerCursor& cursor) {
    // In "5+1" the sign follows at once; in "5 + 1" it is found behind the blanks, and the cursor
    // then returns to the end of the value.
    if (!cursor.atLineEnd() && !cursor.atOneOf(" \t;:)&|\x1B")) return true;
    const std::size_t end = cursor.position();
    cursor.skipBlanks();
    const bool goesOn = cursor.atOneOf("+-*/");
    cursor.seek(end);
    return goesOn;
}

/// "|" between two texts joins them.
[[nodiscard]] bool atTextJoint(const AnswerCursor& cursor, const FieldPart& subject) {
    return subject.item.holdsText() && cursor.peek() == '|' && (cursor.peek(1) == '"' || cursor.peek(1) == '[');
}

}  // namespace

std::optional<Comparison> readComparison(AnswerCursor& cursor, const FieldPart& subject) {
    Comparison comparison;
    const bool prefixOnly = cursor.accept('#');
    // Only a "-" with a blank behind it negates; in "-5" it is left as the sign of the number.
    comparison.negated = cursor.peek(1) == ' ' && cursor.accept('-');
    // Noted before the blanks are skipped, because a blank without an operator stands for
    // equality.
    const bool blank = cursor.peek() == ' ';
    cursor.skipBlanks();
    const Settings& current = settings();
    const std::optional<Relation> relation = acceptOperator(cursor, current.language);
    if (!relation && (!blank || cursor.atOneOf("|&)="))) {
        const bool arithmetic = cursor.atOneOf("+-*/[") || cursor.at("=~");
        return arithmetic ? std::nullopt : rejectAnswer(Error::BadConditionSyntax);
    }
    comparison.unequal = relation == Relation::NotEqual;

    // Without an operator, "1,5/8" gives two alternatives: the value 1, and the range from 5 up to
    // 8.
    do {
        Alternative& alternative = comparison.alternatives.emplace_back();
        if (relation && !comparison.unequal) alternative.relation = *relation;
        const std::optional<StatedValue> value = readValue(cursor, subject, prefixOnly, current);
        // A first value that cannot be read may still begin an expression; after a comma a list is
        // certain, so that is an error.
        if (!value) return comparison.alternatives.size() > 1 ? rejectAnswer(Error::BadConditionValue) : std::nullopt;
        alternative.value = *value;
        // Behind an operator "/" is no range: it stays unread, and the check at the end takes it
        // for a division.
        if (!relation && cursor.accept('/') && !(alternative.upTo = readValue(cursor, subject, prefixOnly, current))) {
            return rejectAnswer(Error::BadConditionValue);
        }
        if (cursor.atQuote()) return rejectAnswer(Error::BadConditionValue);
        if (relation && cursor.peek() == ',') return rejectAnswer(Error::ValueListNotAllowed);
    } while (cursor.accept(','));

    if (!expressionGoesOn(cursor) && !atTextJoint(cursor, subject)) return comparison;
    // With an operator, as in "id == 5+1", the text may be an expression; a blank equality has no
    // such reading.
    return relation ? std::nullopt : rejectAnswer(Error::BadConditionValue);
}

}  // namespace tuvak::inline tables
