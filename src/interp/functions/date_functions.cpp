// Building, taking apart, counting and moving dates, periods and times.

#include <algorithm>

#include "interp/functions/families.h"
#include "interp/functions/work_calendar.h"
#include "runtime/dates.h"

namespace tuvak::inline interp {
namespace {

constexpr int kCentury = 100;
constexpr int kShortYearBase = 1900;
constexpr int kWorkdaysPerWeek = 5;
constexpr int kMinutesPerDay = kMinutesPerHour * kHoursPerDay;
/// The months from the first date to the first period.
constexpr int kPeriodOffset = (kFirstPeriodYear - kFirstDateYear) * kMonthsPerYear;

// This and the two functions below each use up one operand. A function that needs several views of
// the same date must fetch the code once and convert it, as weekday() does.
int fetchDateCode(FunctionCall& call) { return number::toDateCode(call.fetchNumOperand()); }
Date fetchDate(FunctionCall& call) { return dateFromCode(fetchDateCode(call)); }
int fetchDayNumber(FunctionCall& call) { return dateCodeToDayNumber(fetchDateCode(call)); }

/// Keeps the arithmetic of the calendar within its integers.
Date dateOfDay(std::int64_t dayNumber) {
    // The limit fits an int, so the cast cannot overflow even when a huge number of days was added
    // to a date.
    constexpr std::int64_t kFarthestDay = 20'000'000;
    return dayNumberToDate(static_cast<int>(std::clamp(dayNumber, -kFarthestDay, kFarthestDay)));
}

/// Years since `firstYear`, in 16 bits; a year below 100 is one of the 1900s.
std::int64_t fetchYearIndex(FunctionCall& call, int firstYear) {
    const std::int64_t year = fetchInt(call);
    // With 24 the year is 1924, while 100 is taken as it stands. A year before `firstYear` wraps
    // round: one year earlier gives 65535.
    return static_cast<std::uint16_t>((year < kCentury ? kShortYearBase + year : year) - firstYear);
}

// The code counts from zero, so day and month each lose 1 before they are weighted. Neither is
// checked for its range; an excess simply moves the code onwards. Day 0, month 0 and year 0 stand
// for the empty date and give 0.
NumberResult makeDate(FunctionCall& call) {
    constexpr int kAllZeros = dateToCode({kShortYearBase, 0, 0});
    const std::int64_t day = fetchInt(call);
    const std::int64_t month = fetchInt(call);
    const std::int64_t code =
        day - 1 + (month - 1) * kCodesPerMonth + fetchYearIndex(call, kFirstDateYear) * kCodesPerYear;
    return whole(code == kAllZeros ? 0 : code);
}

// Month 3 of the year after kFirstPeriodYear gives 2 + 1 * 12 = 14.
NumberResult makePeriod(FunctionCall& call) {
    const std::int64_t month = fetchInt(call);
    return whole(month - 1 + fetchYearIndex(call, kFirstPeriodYear) * kMonthsPerYear);
}

NumberResult makeDateTime(FunctionCall& call) {
    // Each part is cut to 16 signed bits, so 40000 arrives as -25536.
    const auto part = [&call] { return static_cast<std::int16_t>(fetchInt(call)); };
    // The members of a braced list are evaluated in their order.
    return number::fromTimeStamp(toTimeStamp({fetchDate(call), {part(), part(), part(), part()}}));
}

template <int Date::*Part>
NumberResult partOfDate(FunctionCall& call) {
    return whole(fetchDate(call).*Part);
}

template <int Date::*Part>
NumberResult partOfPeriod(FunctionCall& call) {
    return whole(dateFromPeriod(fetchInt(call)).*Part);
}

NumberResult periodOfDate(FunctionCall& call) {
    // The division drops the day and leaves the months since the first date. Dates before the
    // first period give 0 rather than a negative period.
    return whole(std::max(fetchDateCode(call) / kCodesPerMonth - kPeriodOffset, 0));
}

NumberResult firstDayOfPeriod(FunctionCall& call) {
    // The reverse of periodOfDate(): a code with no remainder within its month is day 1. The sum
    // is widened first so that a large operand does not overflow an int.
    return whole((std::int64_t{fetchInt(call)} + kPeriodOffset) * kCodesPerMonth);
}

NumberResult lengthOfMonth(FunctionCall& call) {
    const Date date = fetchDate(call);
    return whole(daysInMonth(date.year, date.month));
}

/// cd(date). With the number of a calendar in place of a date it puts that calendar in force.
NumberResult weekday(FunctionCall& call) {
    const int code = fetchDateCode(call);
    // This happens before the result is computed and does not alter it: a call that switches
    // calendars still returns a weekday.
    selectWorkCalendar(code);
    return whole(weekdayOfDayNumber(dateCodeToDayNumber(code)));
}

/// tyd(date, weekday): a week belongs to the year that holds that day of it.
NumberResult weekNumber(FunctionCall& call) {
    const int day = fetchDayNumber(call);
    const int decidingWeekday = std::clamp(fetchInt(call), 1, kDaysPerWeek);
    // Moves to the deciding weekday within the same week. If 1 January is a Friday and the operand
    // is 4, the deciding day is 31 December, 364 or 365 days after its own new year, so the result
    // is week 53.
    const int decidingDay = day - weekdayOfDayNumber(day) + decidingWeekday;
    const int newYear = dateCodeToDayNumber(dateToCode({dateOfDay(decidingDay).year, 1, 1}));
    return whole((decidingDay - newYear) / kDaysPerWeek + 1);
}

// Counting days

/// The days from one date to another, both included. What is counted backwards is negative.
struct Interval {
    int first;
    int last;
    int sign;

    std::int64_t days() const { return std::int64_t{last} - first + 1; }
    int listed(DayList list) const { return countListedDays(list, first, last); }

    std::int64_t weekdays(int weekday) const {
        // The days from `first` to the first such weekday, 0 to 6. The two added weeks keep the
        // left side of % positive even for a negative operand. From a Wednesday to a Monday it is
        // (1 - 3 + 14) % 7 = 5.
        const int lead = (weekday % kDaysPerWeek - weekdayOfDayNumber(first) + 2 * kDaysPerWeek) % kDaysPerWeek;
        // Rounds up, so a started week counts once its weekday is reached: with a lead of 5, 10
        // days give 11 / 7 = 1 and 3 days give 4 / 7 = 0.
        return (days() - lead + kDaysPerWeek - 1) / kDaysPerWeek;
    }

    // Starts from the plain count of Monday to Friday and corrects it by the lists. A full week
    // with one listed holiday has 5 - 1 = 4 working days, and freeDays() then gives 3.
    std::int64_t workingDays() const {
        std::int64_t count = listed(DayList::WorkingSaturdays) + listed(DayList::OtherWorkingDays) -
                             listed(DayList::DaysOff) - listed(DayList::Holidays);
        for (int weekday = 1; weekday <= kWorkdaysPerWeek; ++weekday) count += weekdays(weekday);
        return count;
    }

    std::int64_t freeDays() const { return days() - workingDays(); }
};

Interval fetchInterval(FunctionCall& call) {
    const int from = fetchDayNumber(call);
    const int to = fetchDayNumber(call);
    // Ordering the ends gives days() at least 1, which weekdays() needs. Since both ends count,
    // dn() of the same day twice is 1, and of a day and the one before it -2.
    return from <= to ? Interval{from, to, 1} : Interval{to, from, -1};
}

template <std::int64_t (Interval::*Count)() const>
NumberResult countDays(FunctionCall& call) {
    const Interval interval = fetchInterval(call);
    return whole(interval.sign * (interval.*Count)());
}

template <DayList List>
NumberResult countListed(FunctionCall& call) {
    const Interval interval = fetchInterval(call);
    return whole(interval.sign * interval.listed(List));
}

NumberResult countWeekdays(FunctionCall& call) {
    const Interval interval = fetchInterval(call);
    return whole(interval.sign * interval.weekdays(fetchInt(call)));
}

// Moving

/// Tenths of a second from the first day of the calendar to a date or a date-time.
std::int64_t tenthsSinceFirstDay(const NumericValue& value) {
    std::int64_t tenths = std::int64_t{dateCodeToDayNumber(number::toDateCode(value))} * kTenthsPerDay;
    if (value.isDateTime()) {
        const TimeStamp stamp = number::toTimeStamp(value);
        // The date code has already supplied the day, so only the hour within the day is taken
        // from the hour of the year.
        tenths += stamp.hourOfYear % kHoursPerDay * kTenthsPerHour + stamp.tenthsOfHour;
    }
    return tenths;
}

/// A date-time as a duration is its days, hours and tenths; any other number counts tenths.
std::int64_t durationOf(const NumericValue& value) {
    if (!value.isDateTime()) return number::toInt64(value);
    const TimeStamp stamp = number::toTimeStamp(value);
    // The year of the stamp plays no part: hour 50 of any year is a duration of two days and two
    // hours.
    return std::int64_t{stamp.hourOfYear} * kTenthsPerHour + stamp.tenthsOfHour;
}

// Splits the duration into whole days and a rest, so that a very long one never enters the sum of
// tenths. The result is a date-time even if `moment` was a plain date, which counts as its
// midnight.
NumericValue moveMoment(const NumericValue& moment, const NumericValue& duration) {
    const std::int64_t length = durationOf(duration);
    const std::int64_t tenths = tenthsSinceFirstDay(moment) + length % kTenthsPerDay;
    // Taking the remainder twice keeps the time of day from going negative. At -20 tenths it
    // becomes kTenthsPerDay - 20, and the division below is then exact and lands on the day
    // before.
    const auto inDay = static_cast<int>((tenths % kTenthsPerDay + kTenthsPerDay) % kTenthsPerDay);
    const Date date = dateOfDay((tenths - inDay) / kTenthsPerDay + length / kTenthsPerDay);
    return number::fromTimeStamp(
        toTimeStamp({date, {.hour = inDay / kTenthsPerHour, .tenths = inDay % kTenthsPerHour}}));
}

NumberResult addDays(FunctionCall& call) {
    const NumericValue date = call.fetchNumOperand();
    const NumericValue days = call.fetchNumOperand();
    if (days.isDateTime()) return moveMoment(date, days);
    // Only the date code of the first operand is used here, so a date-time loses its time of day.
    return whole(
        dateToCode(dateOfDay(std::int64_t{dateCodeToDayNumber(number::toDateCode(date))} + number::toInt(days))));
}

NumberResult addTenths(FunctionCall& call) {
    // Fetched in a statement of its own because the order in which the arguments of a call are
    // evaluated is not fixed.
    const NumericValue moment = call.fetchNumOperand();
    return moveMoment(moment, call.fetchNumOperand());
}

NumberResult addYears(FunctionCall& call) {
    const NumericValue moment = call.fetchNumOperand();
    const std::int64_t years = fetchInt(call);
    if (!moment.isDateTime()) return number::add(moment, whole(years));
    TimeStamp stamp = number::toTimeStamp(moment);
    stamp.year = static_cast<std::uint16_t>(stamp.year + years);
    return number::fromTimeStamp(stamp);
}

// Times of day

/// 1430 is 870 minutes.
std::int64_t minutesOfClock(int hhmm) { return hhmm / 100 * kMinutesPerHour + hhmm % 100; }

/// ti(from, to): tenths between date-times, minutes between minutes, otherwise hours with two decimal places.
NumberResult timeBetween(FunctionCall& call) {
    const NumericValue from = call.fetchNumOperand();
    const NumericValue to = call.fetchNumOperand();
    if (from.isDateTime() && to.isDateTime()) return whole(tenthsSinceFirstDay(to) - tenthsSinceFirstDay(from));
    const auto minutesOf = [](const NumericValue& time) {
        // Each side is read by its own tag, so minutes and a clock time may be mixed.
        return time.tag() == kMinutesTag ? number::toInt(time) : minutesOfClock(number::toInt(time));
    };
    std::int64_t minutes = minutesOf(to) - minutesOf(from);
    // A negative difference is taken to pass midnight: from 2200 to 600 is 360 - 1320 = -960, and
    // a day more makes 480.
    if (minutes < 0) minutes += kMinutesPerDay;
    if (from.tag() == kMinutesTag && to.tag() == kMinutesTag) return whole(minutes);
    // Hundredths of an hour, cut off and not rounded: 480 minutes give 8.00 and 20 minutes give
    // 0.33.
    return NumericValue(minutes * 100 / kMinutesPerHour, 2);
}

}  // namespace

void registerDateFunctions() {
    registerFunction("dmr", makeDate);
    registerFunction("mr", makePeriod);
    registerFunction("dati", makeDateTime);
    registerFunction("de", partOfDate<&Date::day>);
    registerFunction("me", partOfDate<&Date::month>);
    registerFunction("ro", partOfDate<&Date::year>);
    registerFunction("ome", partOfPeriod<&Date::month>);
    registerFunction("oro", partOfPeriod<&Date::year>);
    // The remainder drops the year and keeps day and month, as makeDate() weights them.
    registerFunction("dr",
                     [](FunctionCall& call) -> NumberResult { return whole(fetchDateCode(call) % kCodesPerYear); });
    // Enters the function under both numbers that carry this name.
    registerFunction("pd", [](FunctionCall& call) -> NumberResult { return whole(fetchDayNumber(call)); });
    registerFunction("do", periodOfDate);
    registerFunction("od", firstDayOfPeriod);
    registerFunction("mdnu", lengthOfMonth);
    registerFunction("cd", weekday);
    registerFunction("tyd", weekNumber);
    registerFunction("dn", countDays<&Interval::days>);
    registerFunction("pr", countDays<&Interval::workingDays>);
    registerFunction("ne", countDays<&Interval::freeDays>);
    registerFunction("ps", countListed<DayList::WorkingSaturdays>);
    registerFunction("sv", countListed<DayList::Holidays>);
    registerFunction("dt", countWeekdays);
    registerFunction("ad", addDays);
    registerFunction("addt", addTenths);
    registerFunction("dtpr", addYears);
    registerFunction("hm", [](FunctionCall& call) -> NumberResult { return whole(minutesOfClock(fetchInt(call))); });
    registerFunction("ti", timeBetween);
}

}  // namespace tuvak::inline interp
