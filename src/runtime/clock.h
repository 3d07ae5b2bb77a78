#pragma once

// The time of day as programs see it, and the stamps of stored records.

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/dates.h"

namespace tuvak::inline runtime {

struct ClockReading {
    Date date;
    TimeOfDay time;
    int weekday = 1;               ///< 1 Monday to 7 Sunday
    int utcOffsetMinutes = 0;      ///< local time less universal time
    std::int64_t totalTenths = 0;  ///< since 1970
};

/// Reads the local time, moved by the process's clock shift and by `extraSeconds`.
ClockReading updateDateTime(std::int64_t extraSeconds = 0);

/// Shift the clock of this process so that it shows this date, or this time. False when there is no such date or time.
[[nodiscard]] bool setLocalDate(const Date& date);
[[nodiscard]] bool setLocalTime(const TimeOfDay& time);

/// A further shift, for a program that pretends to run on another day. Setting 0 ends it.
void setClockCorrection(std::int64_t seconds);

/// Now. The utilities that stamp whole tables (ari, tri, zuz) get the thread's last reading, so they call
/// updateDateTime when they start.
TimeStamp makeRecordStamp();

/// The first six characters of $autor, packed by packName; nothing when there is no such text variable.
using PackedAuthor = std::array<std::uint16_t, 2>;
[[nodiscard]] std::optional<PackedAuthor> recordAuthor();
/// $autor is "none".
[[nodiscard]] bool authorIsNone();

}  // namespace tuvak::inline runtime
