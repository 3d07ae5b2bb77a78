#pragma once

// The days that differ from a working week of Monday to Friday. `.setday` loads them, and ps, sv, pr and ne count them.

#include <array>
#include <vector>

namespace tuvak::inline interp {

enum class DayList { WorkingSaturdays, OtherWorkingDays, DaysOff, Holidays };

/// Day numbers, in the order of DayList.
using WorkCalendar = std::array<std::vector<int>, 4>;

/// Replaces all calendars, for every thread. The last one is in force until another is selected.
void setWorkCalendars(std::vector<WorkCalendar> calendars);

/// Puts a calendar in force, counted from 1. Any other number changes nothing.
void selectWorkCalendar(int number);

/// How many days of a list of the calendar in force lie from `firstDay` to `lastDay`.
int countListedDays(DayList list, int firstDay, int lastDay);

}  // namespace tuvak::inline interp
