/*
 * Converts between calendar dates, the date, period and day counts, and packed time stamps. Date
 * codes give each month 31 slots, so they take plain division, while day numbers count real days
 * and go through the leap-year helpers at the top. Divisions that may meet a negative count round
 * down, which keeps dates before the first year in order. The functions in number carry a stamp as
 * the digits of one numeric value.
 */
#include "runtime/dates.h"

#include <algorithm>
#include <array>

namespace tuvak::inline runtime {

namespace {

constexpr int kFebruary = 2;
constexpr int kDaysPerYear = 365;
constexpr int kDaysPer400Years = 146097;
constexpr int kFirstDayWeekday = 5;
constexpr int kStampShift = 16;

// The thirteenth entry lets month + 1 be looked up for December, which daysInMonth and
// dayNumberToDate both do.
constexpr std::array<int, kMonthsPerYear + 1> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151, 181,
                                                                  212, 243, 273, 304, 334, 365};

// C++ division truncates toward zero, so a negative remainder takes one more off: -1 by 372 gives
// -1, and the modulo gives 371.
constexpr std::int64_t floorDivide(std::int64_t a, int b) { return a / b - (a % b < 0 ? 1 : 0); }
constexpr int floorModulo(std::int64_t a, int b) { return static_cast<int>(a - floorDivide(a, b) * b); }

constexpr std::int64_t daysBeforeYear(std::int64_t year) {
    --year;
    return year * kDaysPerYear + floorDivide(year, 4) - floorDivide(year, 100) + floorDivide(year, 400);
}

std::int64_t firstDayOfYear(int year) { return daysBeforeYear(year) - daysBeforeYear(kFirstDateYear); }

/// `month` may be 13.
int daysBeforeMonth(int year, int month) {
    return kDaysBeforeMonth[month - 1] + (month > kFebruary && isLeapYear(year) ? 1 : 0);
}

}  // namespace

int daysInMonth(int year, int month) {
    // Keeps the table index in range; the 0 also makes isValidDate refuse every day of such a
    // month.
    if (month < 1 || month > kMonthsPerYear) return 0;
    return daysBeforeMonth(year, month + 1) - daysBeforeMonth(year, month);
}

bool isValidDate(const Date& date) { return date.day >= 1 && date.day <= daysInMonth(date.year, date.month); }

Date dateFromCode(int code) {
    // Code -1 leaves 371 here, which becomes 31 December 1829.
    const int inYear = floorModulo(code, kCodesPerYear);
    return {kFirstDateYear + static_cast<int>(floorDivide(code, kCodesPerYear)), inYear / kCodesPerMonth + 1,
            inYear % kCodesPerMonth + 1};
}

Date dateFromPeriod(int period) {
    return {kFirstPeriodYear + static_cast<int>(floorDivide(period, kMonthsPerYear)),
            floorModulo(period, kMonthsPerYear) + 1, 1};
}

int dateCodeToDayNumber(int code) {
    const Date date = dateFromCode(code);
    // Capping at the month's length, not one less, lands on the next month: 31 April gives min(30,
    // 30) = 30 days after 1 April, so 1 May.
    const int inMonth = std::min(date.day - 1, daysInMonth(date.year, date.month));
    return static_cast<int>(firstDayOfYear(date.year) + daysBeforeMonth(date.year, date.month) + inMonth);
}

Date dayNumberToDate(int dayNumber) {
    // Widened because the product can exceed 32 bits. The estimate starts a year high, as the loop
    // below only steps down.
    int year = kFirstDateYear + static_cast<int>(floorDivide(std::int64_t{dayNumber} * 400, kDaysPer400Years)) + 1;
    while (firstDayOfYear(year) > dayNumber) --year;
    const auto inYear = static_cast<int>(dayNumber - firstDayOfYear(year));
    int month = 1;
    while (daysBeforeMonth(year, month + 1) <= inYear) ++month;
    return {year, month, inYear - daysBeforeMonth(year, month) + 1};
}

int weekdayOfDayNumber(int dayNumber) {
    return floorModulo(std::int64_t{dayNumber} + kFirstDayWeekday - 1, kDaysPerWeek) + 1;
}

TimeStamp toTimeStamp(const DateTime& moment) {
    const auto& [date, time] = moment;
    const int dayCode = (date.month - 1) * kCodesPerMonth + date.day - 1;
    // 2 February, 13:00 has day code 32 and is stored as 32 * 24 + 13 = 781.
    return {static_cast<std::uint16_t>(date.year), static_cast<std::uint16_t>(dayCode * kHoursPerDay + time.hour),
            static_cast<std::uint16_t>(time.minute * kTenthsPerMinute + time.second * kTenthsPerSecond + time.tenths)};
}

DateTime fromTimeStamp(const TimeStamp& stamp) {
    const int dayCode = stamp.hourOfYear / kHoursPerDay;
    return {{stamp.year, dayCode / kCodesPerMonth + 1, dayCode % kCodesPerMonth + 1},
            {stamp.hourOfYear % kHoursPerDay, stamp.tenthsOfHour / kTenthsPerMinute,
             stamp.tenthsOfHour % kTenthsPerMinute / kTenthsPerSecond, stamp.tenthsOfHour % kTenthsPerSecond}};
}

NumericValue number::fromTimeStamp(const TimeStamp& stamp) {
    // The largest calendar hour, 8927, gives a sum below 10^9, so it never spills into the year.
    const std::int64_t inYear = std::int64_t{stamp.hourOfYear} << kStampShift | stamp.tenthsOfHour;
    return NumericValue(std::int64_t{stamp.year} * kLimbBase + inYear, kDateTimeTag);
}

TimeStamp number::toTimeStamp(const NumericValue& value) {
    const std::int64_t digits = number::toInt64(value);
    const std::int64_t inYear = digits % kLimbBase;
    return {static_cast<std::uint16_t>(digits / kLimbBase), static_cast<std::uint16_t>(inYear >> kStampShift),
            static_cast<std::uint16_t>(inYear)};
}

int number::toDateCode(const NumericValue& value) {
    // A zero date-time must stay 0, the empty date; decoded as year 0 it would give a negative
    // code.
    if (!value.isDateTime() || value.isZero()) return number::toInt(value);
    return dateToCode(runtime::fromTimeStamp(number::toTimeStamp(value)).date);
}

}  // namespace tuvak::inline runtime
