#pragma once

#include <cstdint>
#include <ctime>

namespace tuvak::host {

struct LocalTime {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4;           ///< 0 is Sunday
    int utcOffsetMinutes = 0;  ///< local time minus UTC
};

/// Milliseconds since 1970 (UTC) by the clock of this process, which `setLocalTime` may have shifted.
std::int64_t nowMilliseconds();
std::int64_t nowSeconds();
LocalTime localNow();

/// Sets the clock of this process only. False, and nothing changes, when the fields name no real moment.
[[nodiscard]] bool setLocalTime(const LocalTime& time);

LocalTime toLocalTime(std::int64_t secondsSince1970);
/// Ignores `weekday`, `millisecond` and `utcOffsetMinutes`.
std::int64_t toSeconds(const LocalTime& time);

/// Milliseconds since the machine started; never runs backwards.
std::uint64_t tickMilliseconds();
/// The same in steps of a few milliseconds, cheap enough to be asked for every statement or record.
inline std::uint64_t coarseTickMilliseconds() {
    constexpr std::uint64_t kMillisecondsPerSecond = 1000;
    constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
    return static_cast<std::uint64_t>(time.tv_sec) * kMillisecondsPerSecond +
           static_cast<std::uint64_t>(time.tv_nsec) / kNanosecondsPerMillisecond;
}

/// Nanoseconds since 1970 by the system's own clock, on the scale of `FileVersion`.
std::int64_t systemNanoseconds();

void sleepMilliseconds(std::uint64_t milliseconds);

}  // namespace tuvak::host
