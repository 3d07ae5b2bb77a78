#pragma once

#include <string>

#include "runtime/dates.h"
#include "runtime/geometry.h"

// The calendar: one month as a grid of days, Monday first, with buttons for the month and the year. Dates come and go
// as date codes, in which every month has 31 slots.

namespace tuvak::inline menus {

/// 1 for Monday to 7 for Sunday.
int weekdayOf(int dateCode);
/// Whether the day is on the holiday list of the working calendar in force.
[[nodiscard]] bool isHoliday(int dateCode);

/// "Leden" to "Prosinec", in the internal code page.
std::string monthName(int month);

/// The month that the calendar shows and the day selected in it. The day may stand beyond the month's end, as the
/// arrow keys leave it; `limited` takes it back to the last day.
struct CalendarPage {
    Date date;

    [[nodiscard]] Date limited() const;
    void nextMonth();
    void previousMonth();
    void nextYear();
    /// Not below 1900.
    void previousYear();
    /// Up and Down move a week, Left and Right a day, within the slots 1 to 31; PgUp and PgDn turn the month.
    /// False for any other key.
    [[nodiscard]] bool move(int key);
};

/// Shows the calendar at a corner in tenths of a pixel, starting at a date code (0: today). Returns the chosen date
/// code, or 0 when the user cancelled or another desk tool is open.
int calendarDialog(Point corner, int dateCode, int colourSet);

}  // namespace tuvak::inline menus
