/*
 * Reads constants at a cursor and turns them into numeric values. The readers first measure how
 * much of the remaining text belongs to the constant, then convert that slice, and move the cursor
 * only when the conversion succeeds. An expression's constant is told by its first characters,
 * while a value for an item is told by the item's type. A quoted value is unpacked and read by the
 * same code through a second cursor, with the outer one set back on failure.
 */
#include "tables/query/expression/literals.h"

#include <algorithm>

#include "interp/date_input.h"
#include "runtime/number_text.h"
#include "tables/format/record.h"
#include "tables/values/text_values.h"

namespace tuvak::inline tables {
namespace {

constexpr char kAttributeMark = 1;
constexpr std::size_t kAttributeBytes = 3;
constexpr int kPeriodBaseYear = 1900;
/// A time of day is written as HHMM.
constexpr int kHourFactor = 100;

/// The length of the digits that the text starts with.
std::size_t digitsAt(std::string_view text, std::size_t start) {
    // Callers ask for digits at `length + 1`, which can lie one past the end; clamping makes that
    // answer 0.
    start = std::min(start, text.size());
    return static_cast<std::size_t>(std::find_if_not(text.begin() + start, text.end(), isDecimalDigit) - text.begin()) -
           start;
}

/// The length of up to `most` groups of digits with a separator between each two, and how many there are.
struct Groups {
    std::size_t length = 0;
    int count = 0;
};

// "1.2.2003" grows from 1 to 3 to 8 characters, with a count of 3. Text that starts with no digit
// gives a count of 0.
Groups digitGroups(std::string_view text, int most) {
    Groups groups{digitsAt(text, 0), 1};
    if (groups.length == 0) return {};
    // The digit test comes first: a digit behind the separator proves that `text[groups.length]`
    // exists. In "1.2." the last point stays out, as no digit follows it.
    while (groups.count < most && digitsAt(text, groups.length + 1) > 0 &&
           isYearSeparator(static_cast<unsigned char>(text[groups.length]))) {
        groups.length += 1 + digitsAt(text, groups.length + 1);
        ++groups.count;
    }
    return groups;
}

/// The length of "h:mm", "h:mm:ss" or "h:mm:ss.t"; 0 when there is none.
std::size_t timeLength(std::string_view text) {
    std::size_t length = digitsAt(text, 0);
    const std::size_t hour = length;
    for (const char separator : {':', ':', '.'}) {
        // The separators must come in this order, so "4:05:30.5" is taken whole, while "4.05"
        // stops at its hour and counts as no time.
        if (length == 0 || digitsAt(text, length + 1) == 0 || text[length] != separator) break;
        length += 1 + digitsAt(text, length + 1);
    }
    return length > hour ? length : 0;
}

/// The length of a date, which may end with the point behind its day or month, and of a time behind it.
std::size_t momentLength(std::string_view text, bool withTime) {
    if (withTime && timeLength(text) > 0) return timeLength(text);
    auto [length, count] = digitGroups(text, 3);
    // Only an incomplete date takes the point along: "1.2." has length 4, but of "1.2.2003." just
    // 8 characters belong to the date.
    if (length > 0 && count < 3 && text.substr(length).starts_with('.')) ++length;
    const bool timeFollows =
        withTime && text.substr(length).starts_with(' ') && timeLength(text.substr(length + 1)) > 0;
    // For "1.2.2003 4:05" this is 8 + 1 + 4 = 13. A blank with no time behind it is left to the
    // caller.
    return length > 0 && timeFollows ? length + 1 + timeLength(text.substr(length + 1)) : length;
}

std::optional<NumericValue> momentValue(std::string_view text, bool withTime) {
    // A measured length of 0 arrives here as empty text and ends as no value.
    const std::optional<DateTime> moment = text.empty() ? std::nullopt : readMoment(text);
    if (!moment) return std::nullopt;
    if (withTime) return number::fromTimeStamp(toTimeStamp(*moment));
    return NumericValue(moment->date.year == 0 ? 0 : dateToCode(moment->date));
}

std::optional<NumericValue> readMomentValue(AnswerCursor& cursor, bool withTime) {
    const std::string_view text = cursor.rest();
    const bool braced = text.starts_with('{');
    // In "{1.2.2003 4:05}" the brace closes at 14, so 13 characters are converted and the cursor
    // moves by 15. A brace that is not closed gives nothing.
    const std::size_t length = braced ? text.find('}') : momentLength(text, withTime);
    if (length == std::string_view::npos) return std::nullopt;
    const std::optional<NumericValue> value = momentValue(text.substr(braced, length - braced), withTime);
    if (value) cursor.advance(length + braced);
    return value;
}

std::optional<NumericValue> readPeriod(AnswerCursor& cursor) {
    // The mark is 0 or 1 and doubles as an offset. It may be missing here, because an item's type
    // already tells that a period is meant.
    const std::size_t mark = cursor.peek() == '!';
    const std::string_view text = cursor.rest().substr(mark);
    const std::size_t length = digitGroups(text, 2).length;
    if (length == 0) return std::nullopt;
    const auto period = ArgumentScanner(text.substr(0, length)).readDate(DateArgumentForm::PeriodSince1900);
    if (!period) return std::nullopt;
    cursor.advance(mark + length);
    // The year is counted from 1900, so 103 becomes 2003. A month of 0 stands for no period and
    // gives 0.
    return NumericValue(period->month == 0 ? 0 : periodCode(kPeriodBaseYear + period->year, period->month));
}

std::optional<NumericValue> readListedCode(AnswerCursor& cursor, const ItemDescriptor& item) {
    const std::string_view text = cursor.rest();
    // The word ends at the first blank or delimiter, so a code text that contains one can only be
    // found when it is quoted.
    const std::string_view word = text.substr(0, text.find_first_of(" ,/;:)&|"));
    const std::optional<int> code = word.empty() ? std::nullopt : findListedCode(item, word);
    if (!code) return std::nullopt;
    cursor.advance(word.size());
    return NumericValue(*code);
}

std::optional<NumericValue> readBareValue(AnswerCursor& cursor, const ItemDescriptor& item) {
    if (cursor.accept('?')) {
        if (item.mayBeEmpty) return NumericValue::empty();
        return item.holdsDateTime() ? number::fromTimeStamp({}) : NumericValue();
    }
    if (item.holdsDate() || item.holdsDateTime()) return readMomentValue(cursor, item.holdsDateTime());
    if (item.holdsPeriod()) return readPeriod(cursor);
    // A digit means that the code itself is written; anything else is looked up as the text of a
    // code.
    if (item.type == ItemType::CodeList && !isDecimalDigit(cursor.peek())) return readListedCode(cursor, item);
    const std::optional<NumericValue> number = readNumberConstant(cursor);
    if (!number || !item.isTimeOfDay()) return number;
    const std::int64_t time = number::toInt64(*number);
    // 1430 becomes 14 * 60 + 30 = 870 minutes.
    return NumericValue(time / kHourFactor * kMinutesPerHour + time % kHourFactor);
}

}  // namespace

std::optional<NumericValue> readNumberConstant(AnswerCursor& cursor) {
    const std::string_view text = cursor.rest();
    const std::size_t sign = text.starts_with('-');
    std::size_t length = sign + digitsAt(text, sign);
    // A point without a digit behind it is not part of the number: "5." is read as 5 and the point
    // remains.
    if (digitsAt(text, length + 1) > 0 && text[length] == '.') length += 1 + digitsAt(text, length + 1);
    const std::optional<NumericValue> number = length > sign ? number::fromText(text.substr(0, length)) : std::nullopt;
    if (number) cursor.advance(length);
    return number;
}

std::optional<NumericValue> readConstant(AnswerCursor& cursor) {
    const std::string_view text = cursor.rest();
    if (text.starts_with('{')) return readMomentValue(cursor, true);
    if (text.starts_with('!')) return readPeriod(cursor);
    // Dates have to be tried before numbers, or "1.2.2003" would be read as 1.2. With just two
    // groups, "1.2" remains a number.
    if (digitGroups(text, 3).count == 3) return readMomentValue(cursor, false);
    if (!text.starts_with(kAttributeMark) || text.size() < kAttributeBytes) return readNumberConstant(cursor);
    cursor.advance(kAttributeBytes);
    // `text` was taken before the advance, so the word still starts right behind the mark.
    return NumericValue(loadWord(viewOf(text).data() + 1));
}

std::optional<NumericValue> readValueFor(AnswerCursor& cursor, const ItemDescriptor& item) {
    if (!cursor.atQuote()) return readBareValue(cursor, item);
    const std::size_t start = cursor.position();
    const std::string text = readQuotedText(cursor);
    // An empty text has a null character at index 0, which is no digit, so it is looked up too. A
    // text that is not listed goes on to the bare reader.
    if (item.type == ItemType::CodeList && !isDecimalDigit(text[0])) {
        if (const std::optional<int> code = findListedCode(item, text)) return NumericValue(*code);
    }
    ArgumentScanner quoted(text);
    AnswerCursor inside(quoted);
    inside.skipBlanks();
    const std::optional<NumericValue> value = readBareValue(inside, item);
    // Only blanks may follow the value within the quotes; "12 x" is refused as a whole.
    if (value && (inside.skipBlanks(), inside.atLineEnd())) return value;
    cursor.seek(start);
    return std::nullopt;
}

std::string readQuotedText(AnswerCursor& cursor) {
    const char quote = cursor.peek();
    std::string text;
    for (cursor.advance(); !cursor.atLineEnd() && !cursor.accept(quote);) {
        // The escaped character is taken below without being compared with the quote, so it cannot
        // end the text. Other backslashes stay in the text, and without a closing quote the text
        // runs to the end of the line.
        if (cursor.peek() == '\\' && (cursor.peek(1) == '"' || cursor.peek(1) == '\\')) cursor.advance();
        text += cursor.takeCharacter();
    }
    return text;
}

}  // namespace tuvak::inline tables
