// Dates as people type them.

#include "interp/date_input.h"

#include <limits>

#include "interp/argument_scanner.h"
#include "runtime/clock.h"
#include "runtime/error_report.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

constexpr int kCentury = 100;
constexpr int kBaseYear = 1900;
// Counted from kBaseYear, so 2070 is the last year that the short form takes.
constexpr int kLastShortYear = 170;

[[nodiscard]] bool isCenturyMark(int character, const DateSettings& rules) {
    return character == static_cast<unsigned char>(rules.centuryMark);
}

[[nodiscard]] bool isYearSeparator(int character, const DateSettings& rules) {
    return character == '.' || isCenturyMark(character, rules) ||
           character == static_cast<unsigned char>(rules.yearSeparator);
}

// The century mark turns the choice round. With a centuryPivot of 50 and a yearLimit of 0, 30
// becomes 2030 and 70 becomes 1970 behind "."; behind the mark they become 1930 and 2070. A
// yearLimit above the pivot moves more years into the next century, but has no effect behind the
// mark.
int fullYear(int twoDigits, int separator, const DateSettings& rules) {
    const bool belowPivot = twoDigits < rules.centuryPivot;
    const bool nextCentury = isCenturyMark(separator, rules) ? !belowPivot : belowPivot || twoDigits < rules.yearLimit;
    return kBaseYear + twoDigits + (nextCentury ? kCentury : 0);
}

/// Blanks, control characters, "," and "/" may end a date at any of its parts.
[[nodiscard]] bool endsDate(int character) { return character <= ' ' || character == ',' || character == '/'; }

// Reports the error and gives the empty result, so a reader can refuse a date in one return.
std::optional<ArgumentDate> badDate() {
    errorDisplay().writeLine("chyba datum");
    return std::nullopt;
}

/// Fills in the month and the year of a date of which only the day was given.
void completeFromDay(ArgumentDate& date, const Date& today, const DateSettings& rules) {
    // A working month is kept as it is. Otherwise a day after the threshold, or after today if
    // none is set, belongs to the month before: on 10 January 2024 with no threshold, 25 becomes
    // 25 December 2023.
    if (rules.workingMonth != 0 || date.day <= (rules.thresholdDay != 0 ? rules.thresholdDay : today.day)) return;
    if (--date.month > 0) return;
    date.month = kMonthsPerYear;
    --date.year;
}

std::optional<ArgumentDate> checked(ArgumentDate date, DateArgumentForm form) {
    if (date.day < 0 || date.day > kCodesPerMonth || date.month < 0 || date.month > kMonthsPerYear) return badDate();
    // A zero day or month makes no calendar date. Month and year are cleared together, so callers
    // need to test only the month.
    if (date.day == 0 || date.month == 0) return ArgumentDate{date.day, 0, 0, date.end};
    if (form == DateArgumentForm::DateFullYear) {
        // So far from the first year a date has no code.
        constexpr int kFarthestYears = std::numeric_limits<int>::max() / kCodesPerYear - 1;
        // Keeps the distance from the first year small enough that multiplying it by kCodesPerYear
        // stays within an int.
        const bool coded = date.year >= kFirstDateYear - kFarthestYears && date.year <= kFirstDateYear + kFarthestYears;
        return coded ? std::optional(date) : badDate();
    }
    // Outside the full-year form the year is returned as years since 1900: 2024 becomes 124, and a
    // typed 124 stays 124. The bounds are tested after this step, so 2071 gives 171 and is
    // refused.
    if (date.year > kLastShortYear) date.year -= kBaseYear;
    if (date.year > kLastShortYear || date.year < kFirstDateYear - kBaseYear) return badDate();
    return date;
}

// Each part is read only if the one before ended in its separator, and parts left out keep their
// defaults: "14:30" sets hour and minute alone. Text directly behind the last part makes the time
// invalid.
std::optional<TimeOfDay> readTime(ArgumentScanner& text) {
    TimeOfDay time;
    ArgumentNumber part = text.readIntInLine();
    time.hour = part.value;
    if (part.end == ':') time.minute = (part = text.readIntInLine()).value;
    if (part.end == ':') time.second = (part = text.readIntInLine()).value;
    if (part.end == '.') time.tenths = (part = text.readIntInLine()).value;
    const auto below = [](int value, int limit) { return value >= 0 && value < limit; };
    const bool valid = part.end <= ' ' && below(time.hour, kHoursPerDay) && below(time.minute, kMinutesPerHour) &&
                       below(time.second, kSecondsPerMinute) && below(time.tenths, kTenthsPerSecond);
    return valid ? std::optional(time) : std::nullopt;
}

}  // namespace

std::optional<DateTime> readMoment(std::string_view text) {
    if (text == ".") {
        const ClockReading now = updateDateTime();
        return DateTime{now.date, now.time};
    }
    ArgumentScanner scanner(text);
    DateTime moment{.date = {.year = 0}};
    // A colon at index 2 or earlier means that the text starts with an hour, as in "14:30". In
    // "5.3.2024 14:30" it stands at 11, so a date is read first. Without a colon, find gives npos,
    // which is greater too, so the text counts as a date.
    if (constexpr std::size_t kHourDigits = 2; text.find(':') > kHourDigits) {
        const auto date = scanner.readDate(DateArgumentForm::DateFullYear);
        if (!date) return std::nullopt;
        // With month 0 the moment keeps its year 0, and the calendar check is skipped because
        // there is no date to test.
        if (date->month != 0) moment.date = {date->year, date->month, date->day};
        if (date->month != 0 && !isValidDate(moment.date)) return std::nullopt;
    }
    const auto time = scanner.rest().empty() ? TimeOfDay() : readTime(scanner);
    if (!time) return std::nullopt;
    moment.time = *time;
    return moment;
}

bool isYearSeparator(int character) { return isYearSeparator(character, settings().dates); }

int fullYear(int twoDigits, int separator) { return fullYear(twoDigits, separator, settings().dates); }

char yearSeparatorFor(int year) { return yearSeparatorFor(year, settings().dates); }

char yearSeparatorFor(int year, const DateSettings& rules) {
    // The counterpart of fullYear. With a centuryPivot of 50, the years 1950 to 2049 get
    // yearSeparator, while 1930 and 2070 need the century mark.
    const int sincePivot = year - kBaseYear - rules.centuryPivot;
    return sincePivot >= 0 && sincePivot < kCentury ? rules.yearSeparator : rules.centuryMark;
}

std::optional<ArgumentDate> ArgumentScanner::readDate(DateArgumentForm form) {
    // "?" or an empty line is not an error: the result carries only the character taken here, and
    // no message is written.
    if (const int first = skipBlanks(); first == '?' || first == kLineEnd) return ArgumentDate{.end = nextChar()};

    const Date today = updateDateTime().date;
    const DateSettings& rules = settings().dates;
    // Today supplies whatever is not typed. A working month replaces today's month, and a working
    // year counts only together with a working month.
    ArgumentDate date{today.day, today.month, today.year};
    if (rules.workingMonth != 0) {
        date.month = rules.workingMonth;
        if (rules.workingYear != 0)
            date.year = rules.workingYear < kCentury ? fullYear(rules.workingYear, '.', rules) : rules.workingYear;
    }
    // Reads one part, if it is there, and the character behind it.
    const auto readPart = [&](int& part) {
        // Whether a digit stands here is tested before reading, so a missing part keeps its
        // default instead of being overwritten. The ending character is recorded in both cases,
        // since it decides what may follow.
        const bool present = !exhausted() && peekChar() >= '0' && peekChar() <= '9';
        const ArgumentNumber number = readDecimal(takeInLine());
        if (present) part = number.value;
        date.end = number.end;
        return present;
    };

    if (form != DateArgumentForm::PeriodSince1900) {
        readPart(date.day);
        if (!endsDate(date.end) && date.end != '.') return badDate();
        // "5" and "5." both get here without a month, so the month is chosen from the day. In
        // "5.3" the typed month stands.
        if (date.end != '.' || !readPart(date.month)) completeFromDay(date, today, rules);
    } else {
        // A period has no day of its own, so `date.day` stays today's.
        readPart(date.month);
    }
    if (const int separator = date.end; isYearSeparator(separator, rules)) {
        // The separator has to be the one in front of the year, which is why it was saved before
        // readPart overwrites `date.end`.
        if (readPart(date.year) && date.year < kCentury) date.year = fullYear(date.year, separator, rules);
    } else if (!endsDate(date.end)) {
        return badDate();
    }
    return checked(date, form);
}

}  // namespace tuvak::inline interp
