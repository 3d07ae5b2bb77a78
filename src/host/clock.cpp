/*
 * Reads the system's clocks and converts between seconds since 1970 and local calendar fields. The
 * clock of the process is the real-time clock plus a shift kept in the process state:
 * `setLocalTime` writes the shift, and `nowMilliseconds` adds it for `nowSeconds` and `localNow`.
 * The tick count and `systemNanoseconds` bypass the shift, so setting the time leaves them alone.
 */
#include "host/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "host/process_state.h"

namespace tuvak::host {
namespace {

constexpr int kMillisecondsPerSecond = 1000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr int kSecondsPerMinute = 60;
constexpr int kCalendarBaseYear = 1900;

std::int64_t nanosecondsOf(clockid_t clock) {
    timespec time{};
    ::clock_gettime(clock, &time);
    return time.tv_sec * kMillisecondsPerSecond * kNanosecondsPerMillisecond + time.tv_nsec;
}

std::int64_t millisecondsOf(clockid_t clock) { return nanosecondsOf(clock) / kNanosecondsPerMillisecond; }

[[nodiscard]] bool isRealMoment(const LocalTime& time) {
    using namespace std::chrono;
    // The ranges are tested before the calendar, since chrono's day and month hold small numbers
    // only. The calendar then rejects dates such as 29 February 2023.
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    return within(time.year, 1, 9999) && within(time.month, 1, 12) && within(time.day, 1, 31) &&
           (year(time.year) / time.month / time.day).ok() && within(time.hour, 0, 23) && within(time.minute, 0, 59) &&
           within(time.second, 0, 59) && within(time.millisecond, 0, 999);
}

}  // namespace

std::int64_t nowMilliseconds() { return millisecondsOf(CLOCK_REALTIME) + hostProcess().clockShiftMilliseconds; }

std::int64_t nowSeconds() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(nowMilliseconds())).count();
}

LocalTime localNow() {
    const std::chrono::milliseconds now(nowMilliseconds());
    // Floor, not truncation, keeps the milliseconds from 0 to 999 before 1970 too: -1 ms becomes
    // second -1 and millisecond 999.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    LocalTime time = toLocalTime(seconds.count());
    time.millisecond = static_cast<int>((now - seconds).count());
    return time;
}

bool setLocalTime(const LocalTime& time) {
    if (!isRealMoment(time)) return false;
    // Measured against the unshifted clock, so a second call replaces the first shift instead of
    // adding to it.
    hostProcess().clockShiftMilliseconds =
        toSeconds(time) * kMillisecondsPerSecond + time.millisecond - millisecondsOf(CLOCK_REALTIME);
    return true;
}

LocalTime toLocalTime(std::int64_t secondsSince1970) {
    const std::time_t seconds = secondsSince1970;
    std::tm fields{};
    // A time that cannot be converted yields the default fields, the start of 1970.
    if (!::localtime_r(&seconds, &fields)) return {};
    return {.year = fields.tm_year + kCalendarBaseYear,
            .month = fields.tm_mon + 1,
            .day = fields.tm_mday,
            .hour = fields.tm_hour,
            .minute = fields.tm_min,
            .second = fields.tm_sec,
            .weekday = fields.tm_wday,
            .utcOffsetMinutes = static_cast<int>(fields.tm_gmtoff / kSecondsPerMinute)};
}

std::int64_t toSeconds(const LocalTime& time) {
    // The -1 for daylight saving lets `mktime` decide from the local time zone whether it applies.
    std::tm fields{.tm_sec = time.second,
                   .tm_min = time.minute,
                   .tm_hour = time.hour,
                   .tm_mday = time.day,
                   .tm_mon = time.month - 1,
                   .tm_year = time.year - kCalendarBaseYear,
                   .tm_isdst = -1};
    return std::mktime(&fields);
}

std::uint64_t tickMilliseconds() { return static_cast<std::uint64_t>(millisecondsOf(CLOCK_MONOTONIC)); }
std::int64_t systemNanoseconds() { return nanosecondsOf(CLOCK_REALTIME); }

void sleepMilliseconds(std::uint64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tuvak::host
