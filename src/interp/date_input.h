#pragma once

#include <optional>
#include <string_view>

#include "runtime/dates.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// "." is now, "14:30" a time without a date (its year is 0), "5.3.2024 14:30" both. Nothing for any other text.
[[nodiscard]] std::optional<DateTime> readMoment(std::string_view text);

/// Whether this character can stand in front of the year of a typed date.
[[nodiscard]] bool isYearSeparator(int character);

/// The year that two digits stand for behind such a character.
int fullYear(int twoDigits, int separator);

/// The character to write in front of the last two digits of a year, so that they are read back as that year.
char yearSeparatorFor(int year, const DateSettings& rules);
char yearSeparatorFor(int year);

}  // namespace tuvak::inline interp
