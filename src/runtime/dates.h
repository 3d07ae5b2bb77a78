#pragma once

// The calendar. Programs and tables know three counts:
//   date code    (year - 1830) * 372 + (month - 1) * 31 + (day - 1); 0 is the empty date
//   period code  (year - 1840) * 12 + (month - 1)
//   day number   true days since 1 January 1830

#include <compare>
#include <cstdint>

#include "runtime/number.h"

namespace tuvak::inline runtime {

inline constexpr int kFirstDateYear = 1830;
inline constexpr int kFirstPeriodYear = 1840;
inline constexpr int kMonthsPerYear = 12;
inline constexpr int kCodesPerMonth = 31;
inline constexpr int kCodesPerYear = kCodesPerMonth * kMonthsPerYear;
inline constexpr int kDaysPerWeek = 7;
inline constexpr int kHoursPerDay = 24;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kTenthsPerSecond = 10;
inline constexpr int kTenthsPerMinute = kTenthsPerSecond * kSecondsPerMinute;
inline constexpr int kTenthsPerHour = kTenthsPerMinute * kMinutesPerHour;
inline constexpr int kTenthsPerDay = kTenthsPerHour * kHoursPerDay;

struct Date {
    int year = kFirstDateYear;
    int month = 1;
    int day = 1;

    bool operator==(const Date&) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int tenths = 0;

    bool operator==(const TimeOfDay&) const = default;
};

struct DateTime {
    Date date;
    TimeOfDay time;

    bool operator==(const DateTime&) const = default;
};

[[nodiscard]] constexpr bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
int daysInMonth(int year, int month);
[[nodiscard]] bool isValidDate(const Date& date);

constexpr int dateToCode(const Date& date) {
    return (date.year - kFirstDateYear) * kCodesPerYear + (date.month - 1) * kCodesPerMonth + date.day - 1;
}
Date dateFromCode(int code);

constexpr int periodCode(int year, int month) { return (year - kFirstPeriodYear) * kMonthsPerYear + month - 1; }
/// The first day of the period.
Date dateFromPeriod(int period);

/// A day that its month does not have, such as 31 April, counts as the first of the next month.
int dateCodeToDayNumber(int code);
Date dayNumberToDate(int dayNumber);
/// 1 Monday to 7 Sunday.
int weekdayOfDayNumber(int dayNumber);

/// A date-time as tables store it, in fields and in record stamps.
struct TimeStamp {
    std::uint16_t year = 0;
    std::uint16_t hourOfYear = 0;  ///< ((month - 1) * 31 + day - 1) * 24 + hour
    std::uint16_t tenthsOfHour = 0;

    auto operator<=>(const TimeStamp&) const = default;
};

TimeStamp toTimeStamp(const DateTime& moment);
DateTime fromTimeStamp(const TimeStamp& stamp);

namespace number {

/// A value with kDateTimeTag. Its digits are year * 10^9 + hourOfYear * 65536 + tenthsOfHour, so later is greater.
NumericValue fromTimeStamp(const TimeStamp& stamp);
TimeStamp toTimeStamp(const NumericValue& value);

/// The date of a date-time; of any other value its digits.
int toDateCode(const NumericValue& value);

}  // namespace number

}  // namespace tuvak::inline runtime
