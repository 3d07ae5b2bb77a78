#pragma once

namespace tuvak::inline interp {

/// Whether this character can stand in front of the year of a typed date.
bool isYearSeparator(int character);

/// The year that two digits stand for behind such a character.
int fullYear(int twoDigits, int separator);

/// The character to write in front of the last two digits of a year, so that they are read back as that year.
char yearSeparatorFor(int year);

}  // namespace tuvak::inline interp
