#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/number.h"
#include "tables/format/item.h"

// Values that fields hold, or are given, as texts. Nothing here reports.

namespace tuvak::inline tables {

/// Stored `Date` and `Period` items count from 1900; values count from 1830 and 1840.
inline constexpr int kDayNumberOf1900 = 26040;
inline constexpr int kMonthNumberOf1900 = 720;

/// The number, date ("1.2.2003") or date with time ("01.02.2003 04:05") that a field's text holds. Characters that
/// belong to no number are ignored.
NumericValue textToNumberValue(std::string_view text);

/// The same for a text that is meant for an item, which may also be a period ("2.2003") or a time of day ("4:05").
/// Nothing when it is not of the item's kind.
[[nodiscard]] std::optional<NumericValue> textToFieldValue(const ItemDescriptor& item, std::string_view text);

/// The code of the entry of the item's value list that is the text, or else the first that begins with it; case does
/// not matter.
[[nodiscard]] std::optional<int> findListedCode(const ItemDescriptor& item, std::string_view text);

/// "yyyymmdd", "yyyymm" and "yyyymmddhhmmsst" as programs count them; 0 for anything that is no date.
int digitsToDateCode(std::string_view text);
int digitsToPeriodCode(std::string_view text);
NumericValue digitsToStamp(std::string_view text);
std::string stampToDigits(const NumericValue& stamp);

/// The time stamp of a Julian day and the milliseconds since its midnight, and the way back.
NumericValue dateTimeFromDayAndMillis(std::int32_t julianDay, std::int32_t milliseconds);
std::pair<std::int32_t, std::int32_t> dayAndMillisOf(const NumericValue& stamp);

}  // namespace tuvak::inline tables
