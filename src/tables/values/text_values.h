#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/number.h"

namespace tuvak::inline tables {

/// Stored `Date` and `Period` items count from 1900; values count from 1830 and 1840.
inline constexpr int kDayNumberOf1900 = 26040;
inline constexpr int kMonthNumberOf1900 = 720;

/// The number, date ("1.2.2003") or date with time ("01.02.2003 4:05") that a field's text holds.
/// Characters that belong to no number are ignored.
NumericValue textToNumberValue(std::string_view text);

/// "yyyymmdd" as a day number counted from 1900; 0 for a text that starts with a blank.
int dbfDateToCode(std::string_view text);

/// The time stamp of a Julian day and the milliseconds since its midnight.
NumericValue dateTimeFromDayAndMillis(std::int32_t julianDay, std::int32_t milliseconds);

}  // namespace tuvak::inline tables
