/*
 * Reads texts as numbers, dates, periods and times, and moves dates between rows of digits, Julian
 * days and time stamps. Text for a field is trimmed and handed to the reader that suits the item;
 * the general route tries a calendar date before a plain number. The routines for rows of digits
 * share one lenient reader and check its parts before they use them. Depending on the routine,
 * text that is no date gives nothing, 0 or the empty time stamp.
 */
#include "tables/values/text_values.h"

#include <algorithm>

#include "interp/date_input.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"
#include "tables/format/text_cursor.h"

namespace tuvak::inline tables {
namespace {

// The origin of the day numbers used below; 1900 begins 25567 days later, 70 years with 17 leap
// days.
constexpr std::int32_t kJulianDayOf1830 = 2'389'454;
constexpr std::int32_t kJulianDayOf1900 = 2'415'021;
constexpr std::int32_t kLastJulianDay = 5'373'484;
constexpr int kMillisPerTenth = 100;
constexpr int kLastYear = 9999;
constexpr int kCentury = 100;

/// Days that a month does not have pass, as they do in date codes.
[[nodiscard]] bool isPlausible(const Date& date) {
    return date.year >= kFirstDateYear && date.year <= kLastYear && date.month >= 1 && date.month <= kMonthsPerYear &&
           date.day >= 1 && date.day <= kCodesPerMonth;
}

[[nodiscard]] bool isPlausible(const TimeOfDay& time) {
    return time.hour < kHoursPerDay && time.minute < kMinutesPerHour && time.second < kSecondsPerMinute;
}

/// Reads "yyyymmddhhmmsst" as far as it goes.
DateTime fromDigits(std::string_view text) {
    // A braced list is evaluated from left to right, so each call takes the part behind the
    // previous one. The `min` keeps `remove_prefix` inside a text that ends early.
    const auto take = [&](std::size_t count, int fallback) {
        TextCursor part(text.substr(0, count));
        text.remove_prefix(std::min(count, text.size()));
        return part.readCount().value_or(fallback);
    };
    // Missing parts get their fallbacks: "200302" becomes 1 February 2003 at midnight. A missing
    // month becomes 0, which `isPlausible` refuses.
    return {{take(4, 0), take(2, 0), take(2, 1)}, {take(2, 0), take(2, 0), take(2, 0), take(1, 0)}};
}

/// The separator and the year behind it.
std::optional<int> readYear(TextCursor& text) {
    // Kept before it is taken, because `fullYear` needs the mark as well to complete a year below
    // 100.
    const char separator = text.peek();
    if (!isYearSeparator(static_cast<unsigned char>(text.take()))) return std::nullopt;
    const auto year = text.readCount();
    return year && *year < kCentury ? fullYear(*year, separator) : year;
}

// Missing parts count as 0. Ranges are not checked here, so callers pass the result to
// `isPlausible`.
TimeOfDay readTime(TextCursor& text) {
    TimeOfDay time{.hour = text.readCount().value_or(0)};
    if (text.accept(':')) time.minute = text.readCount().value_or(0);
    if (text.accept(':')) time.second = text.readCount().value_or(0);
    if (text.accept('.') && TextCursor::isDigit(text.peek())) time.tenths = text.take() - '0';
    return time;
}

/// "d.m.y" with an optional time behind a blank.
std::optional<NumericValue> calendarValue(std::string_view written) {
    TextCursor text(written);
    const auto day = text.readCount();
    // A part that cannot be read leaves the later ones empty, so the one test of `year` covers all
    // three.
    const auto month = day && text.accept('.') ? text.readCount() : std::nullopt;
    const auto year = month ? readYear(text) : std::nullopt;
    if (!year) return std::nullopt;
    const bool hasTime = text.accept(' ') && TextCursor::isDigit(text.skipBlanks());
    const DateTime moment{{*year, *month, *day}, hasTime ? readTime(text) : TimeOfDay()};
    if (!text.atEnd() || !isPlausible(moment.time)) return std::nullopt;
    // Day and month 0 mean no date, whatever the year, and a time behind them is dropped. This has
    // to precede the date check, which refuses month 0.
    if (*day == 0 && *month == 0) return hasTime ? number::fromTimeStamp({}) : NumericValue();
    if (!isPlausible(moment.date)) return std::nullopt;
    return hasTime ? number::fromTimeStamp(toTimeStamp(moment)) : NumericValue(dateToCode(moment.date));
}

std::optional<NumericValue> periodValue(std::string_view written) {
    TextCursor text(written);
    const auto month = text.readCount();
    const auto year = month ? readYear(text) : std::nullopt;
    if (year && *month == 0) return NumericValue();
    // Day 1 only fills the date so that the same check serves month and year.
    if (!year || !text.atEnd() || !isPlausible(Date{*year, *month, 1})) return std::nullopt;
    return NumericValue(periodCode(*year, *month));
}

// Digits are collected from anywhere and the last point counts: with a decimal comma, "1.234,56"
// gives 123456 with two decimals. A minus sign counts wherever it stands.
NumericValue plainNumber(std::string_view text, const NumberSettings& numbers) {
    std::string digits;
    std::optional<std::size_t> point;
    for (const char c : text) {
        if (TextCursor::isDigit(c)) digits += c;
        if (c == '.' || c == numbers.decimalPoint) point = digits.size();
    }
    const bool negative = text.find('-') != std::string_view::npos;
    // A fraction that makes the number too long is cut.
    for (int decimals = static_cast<int>(digits.size() - point.value_or(digits.size())); decimals >= 0; --decimals) {
        if (digits.empty()) break;
        const auto value = decimals < kDateTimeTag ? number::fromDigits(digits, negative, decimals) : std::nullopt;
        if (value) return *value;
        // One digit and one decimal go together, so the whole part keeps its value. If even that
        // does not fit, the default value is returned.
        digits.pop_back();
    }
    return {};
}

}  // namespace

NumericValue textToNumberValue(std::string_view text) {
    text = trim(text);
    const NumberSettings& numbers = settings().numbers;
    if (text.empty()) return numbers.emptyValues ? NumericValue::empty() : NumericValue();
    // Dates go first, because `plainNumber` would accept them too: it would read "1.2.2003" as
    // 12.2003.
    const auto calendar = calendarValue(text);
    return calendar ? *calendar : plainNumber(text, numbers);
}

std::optional<NumericValue> textToFieldValue(const ItemDescriptor& item, std::string_view text) {
    text = trim(text);
    if (text.empty()) return item.mayBeEmpty ? NumericValue::empty() : textToNumberValue(text);
    if (item.holdsPeriod()) return periodValue(text);
    if (item.holdsDate() || item.holdsDateTime()) {
        if (!std::ranges::all_of(text, TextCursor::isDigit)) return calendarValue(text);
        const NumericValue stamp = digitsToStamp(text);
        // An implausible row and a row of zeros both give the empty stamp. Only the zeros mean "no
        // date"; "20031301" with its month 13 is refused.
        return stamp.isZero() && text.find_first_not_of('0') != std::string_view::npos ? std::nullopt
                                                                                       : std::optional(stamp);
    }
    if (item.isTimeOfDay() && text.find(':') != std::string_view::npos) {
        TextCursor cursor(text);
        const TimeOfDay time = readTime(cursor);
        // The value counts minutes, so "4:05" gives 245; seconds must be plausible but are
        // dropped.
        return isPlausible(time) ? std::optional(NumericValue(time.hour * kMinutesPerHour + time.minute))
                                 : std::nullopt;
    }
    return textToNumberValue(text);
}

std::optional<int> findListedCode(const ItemDescriptor& item, std::string_view text) {
    text = trim(text);
    if (!item.values || text.empty()) return std::nullopt;
    std::optional<int> firstPrefixed;
    for (const ValueList::Entry& entry : item.values->entries) {
        const std::string listed = encodeTextCodePage(trim(entry.text), codePageOf(item.codePage), internalCodePage());
        if (equalsNoCase(listed, text)) return entry.code;
        // Only remembered, since a later entry may match in full: with "Open order" before "Open",
        // the text "open" finds the second.
        if (!firstPrefixed && startsWithNoCase(listed, text)) firstPrefixed = entry.code;
    }
    return firstPrefixed;
}

int digitsToDateCode(std::string_view text) {
    const Date date = fromDigits(text).date;
    return isPlausible(date) ? dateToCode(date) : 0;
}

// The day is checked too, but a text without one passes with day 1.
int digitsToPeriodCode(std::string_view text) {
    const Date date = fromDigits(text).date;
    return isPlausible(date) ? periodCode(date.year, date.month) : 0;
}

NumericValue digitsToStamp(std::string_view text) {
    const DateTime moment = fromDigits(text);
    return number::fromTimeStamp(isPlausible(moment.date) && isPlausible(moment.time) ? toTimeStamp(moment)
                                                                                      : TimeStamp());
}

std::string stampToDigits(const NumericValue& stamp) {
    const auto [date, time] = fromTimeStamp(number::toTimeStamp(stamp));
    std::string digits = intToDec(date.year, -4);
    for (const int part : {date.month, date.day, time.hour, time.minute, time.second}) digits += intToDec(part, -2);
    return digits + intToDec(time.tenths, 1);
}

NumericValue dateTimeFromDayAndMillis(std::int32_t julianDay, std::int32_t milliseconds) {
    // The first day of 1900 at exactly midnight stands for no date; with a time it is an ordinary
    // moment.
    if (julianDay < kJulianDayOf1830 || julianDay > kLastJulianDay ||
        (julianDay == kJulianDayOf1900 && milliseconds == 0)) {
        return number::fromTimeStamp({});
    }
    // Some writers store a time one millisecond early.
    const auto tenths = static_cast<int>(
        std::clamp<std::int64_t>((std::int64_t{milliseconds} + 1) / kMillisPerTenth, 0, kTenthsPerDay - 1));
    // The hour goes through the conversion and the tenths within it are set directly. For 43199999
    // milliseconds there are 432000 tenths, which is 12:00 sharp; without the added millisecond it
    // would be 11:59:59.9.
    TimeStamp stamp = toTimeStamp({dayNumberToDate(julianDay - kJulianDayOf1830), {.hour = tenths / kTenthsPerHour}});
    stamp.tenthsOfHour = static_cast<std::uint16_t>(tenths % kTenthsPerHour);
    return number::fromTimeStamp(stamp);
}

std::pair<std::int32_t, std::int32_t> dayAndMillisOf(const NumericValue& value) {
    const TimeStamp stamp = number::toTimeStamp(value);
    // The pair of zeros lies before 1830, so `dateTimeFromDayAndMillis` turns it back into the
    // empty stamp.
    if (stamp.year < kFirstDateYear) return {0, 0};
    return {dateCodeToDayNumber(number::toDateCode(value)) + kJulianDayOf1830,
            (stamp.hourOfYear % kHoursPerDay * kTenthsPerHour + stamp.tenthsOfHour) * kMillisPerTenth};
}

}  // namespace tuvak::inline tables
