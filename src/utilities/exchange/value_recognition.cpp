/*
 * Tells whether a text is a number, an amount with a unit or a date, and gathers what such values
 * reveal about their column. A number is kept as digits on either side of its decimal mark, and
 * becomes a value only on request. A date is accepted if either order of day and month gives a
 * storable day, so its first two parts can stay ambiguous. ValueEvidence settles them: once the
 * column's dates are noted, order() gives the order that code() needs.
 */
#include "utilities/exchange/value_recognition.h"

#include <algorithm>
#include <cstdint>

#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/number_text.h"
#include "tables/values/text_values.h"

namespace tuvak::inline utilities {
namespace {

constexpr char kNoBreakSpace = '\xA0';
constexpr std::size_t kDateLength = 10;
constexpr int kMonths = 12;

bool isDecimalDigit(char character) { return character >= '0' && character <= '9'; }

/// Whether the text has digits where the pattern has "0", and one and the same other character elsewhere.
[[nodiscard]] bool hasShape(std::string_view text, std::string_view pattern) {
    // The text must reach as far as the pattern's first separator; recogniseDate checks the length
    // before it calls.
    const char separator = text[pattern.find('.')];
    // A digit as separator is refused, or the bare number "1210512020" would pass as 12, 05 and
    // 2020 parted by "1".
    return !isDecimalDigit(separator) && std::ranges::equal(text, pattern, [&](char character, char wanted) {
        return wanted == '0' ? isDecimalDigit(character) : character == separator;
    });
}

int digitsToNumber(std::string_view digits) {
    int value = 0;
    for (const char digit : digits) value = value * 10 + (digit - '0');
    return value;
}

}  // namespace

std::optional<NumericValue> ForeignNumber::value() const {
    // The digits are joined and the fraction's length gives the scale: "1234" and "50" go in as
    // 123450 with 2 decimals.
    return number::fromDigits(whole + fraction, negative, static_cast<int>(fraction.size()));
}

std::optional<ForeignNumber> recogniseNumber(std::string_view text) {
    text = trim(text);
    ForeignNumber number{.negative = text.starts_with('-')};
    if (number.negative) text.remove_prefix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    // The loop below skips blanks, so without this "12  34" would be read as 1234.
    if (text.find("  ") != text.npos) return std::nullopt;

    // "1.234,50" gives whole 1234 and fraction 50, while "1,234" gives 1 and 234. Without a mark,
    // npos lies above every index and all digits count as whole.
    const std::size_t mark = text.find_last_of(".,");
    // The same mark twice is a date or an address, not a decimal point.
    if (mark != text.npos && text.find(text[mark]) != mark) return std::nullopt;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (isDecimalDigit(character)) {
            (index < mark ? number.whole : number.fraction) += character;
        } else if (character != ' ' && character != kNoBreakSpace && character != '.' && character != ',') {
            return std::nullopt;
        }
    }
    return number.whole.empty() && number.fraction.empty() ? std::nullopt : std::optional(number);
}

std::optional<ForeignNumber> recogniseAmount(std::string_view text) {
    text = trim(text);
    const std::size_t lastDigit = text.find_last_of("0123456789");
    if (lastDigit == text.npos) return std::nullopt;
    // A unit holds no digit, sign or mark, so that nothing of the number itself is taken for one.
    const std::string_view unit = text.substr(lastDigit + 1);
    // With a sign or mark behind the last digit the whole text is judged: "5-" is refused, "5." is
    // still 5.
    if (unit.find_first_of(".,+-") != unit.npos) return recogniseNumber(text);
    return recogniseNumber(text.substr(0, lastDigit + 1));
}

std::optional<int> ForeignDate::code(Order order) const {
    const bool dayFirst = yearFirst || order == Order::DayFirst;
    const Date date{.year = year, .month = dayFirst ? second : first, .day = dayFirst ? first : second};
    // The range is checked on days counted from kDayNumberOf1900, which must fit 16 bits unsigned,
    // but the code returned is not shifted.
    const int stored = dateToCode(date) - kDayNumberOf1900;
    return isValidDate(date) && stored >= 0 && stored <= UINT16_MAX ? std::optional(dateToCode(date)) : std::nullopt;
}

std::optional<ForeignDate> recogniseDate(std::string_view text) {
    if (text.size() != kDateLength) return std::nullopt;
    const auto part = [&](std::size_t start, std::size_t length) { return digitsToNumber(text.substr(start, length)); };
    ForeignDate date;
    if (hasShape(text, "00.00.0000")) {
        date = {part(0, 2), part(3, 2), part(6, 4)};
    } else if (hasShape(text, "0000.00.00")) {
        date = {part(8, 2), part(5, 2), part(0, 4), true};
    }
    // A text of neither shape arrives here with all parts 0, so this check also turns it down.
    const bool exists = date.code(ForeignDate::Order::DayFirst) || date.code(ForeignDate::Order::MonthFirst);
    return exists ? std::optional(date) : std::nullopt;
}

std::optional<ForeignDate> recogniseShortDate(std::string_view text) {
    if (const auto date = recogniseDate(text)) return date;
    constexpr std::size_t kShortest = 8;
    constexpr std::size_t kYearDigits = 4;
    const std::size_t first = text.find('.');
    const std::size_t second = first == text.npos ? text.npos : text.find('.', first + 1);
    if (text.size() < kShortest || text.size() >= kDateLength || second == text.npos ||
        text.size() - second - 1 != kYearDigits || first < 1 || first > 2 || second - first - 1 < 1 ||
        second - first - 1 > 2 || !std::ranges::all_of(text, [](char c) { return isDecimalDigit(c) || c == '.'; })) {
        return std::nullopt;
    }
    const ForeignDate date{digitsToNumber(text.substr(0, first)),
                           digitsToNumber(text.substr(first + 1, second - first - 1)),
                           digitsToNumber(text.substr(second + 1))};
    const bool exists = date.code(ForeignDate::Order::DayFirst) || date.code(ForeignDate::Order::MonthFirst);
    return exists ? std::optional(date) : std::nullopt;
}

void ValueEvidence::noteDate(const ForeignDate& date) {
    ++dates;
    // 31.12. proves day first and 12/31 month first; 5.3. proves neither.
    dayFirst |= !date.yearFirst && date.first > kMonths;
    monthFirst |= !date.yearFirst && date.second > kMonths;
}

void ValueEvidence::noteNumber(const ForeignNumber& number) {
    ++numbers;
    // An item must hold the most digits before the mark together with the most behind it.
    wholeDigits = std::max(wholeDigits, static_cast<int>(number.whole.size()));
    decimals = std::max(decimals, static_cast<int>(number.fraction.size()));
}

ForeignDate::Order ValueEvidence::order() const {
    // If a column proves both orders, day first wins, and code() then gives nothing for its
    // 12/31/2020.
    return monthFirst && !dayFirst ? ForeignDate::Order::MonthFirst : ForeignDate::Order::DayFirst;
}

}  // namespace tuvak::inline utilities
