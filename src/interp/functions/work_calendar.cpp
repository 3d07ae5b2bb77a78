#include "interp/functions/work_calendar.h"

#include <algorithm>
#include <mutex>

namespace tuvak::inline interp {
namespace {

std::mutex calendarMutex;
std::vector<WorkCalendar> allCalendars;
/// From 1; 0 while there is none.
std::size_t inForce = 0;

}  // namespace

void setWorkCalendars(std::vector<WorkCalendar> calendars) {
    const std::lock_guard lock(calendarMutex);
    allCalendars = std::move(calendars);
    inForce = allCalendars.size();
}

void selectWorkCalendar(int number) {
    const std::lock_guard lock(calendarMutex);
    if (number >= 1 && number <= std::ssize(allCalendars)) inForce = static_cast<std::size_t>(number);
}

int countListedDays(DayList list, int firstDay, int lastDay) {
    const std::lock_guard lock(calendarMutex);
    if (inForce == 0) return 0;
    const std::vector<int>& days = allCalendars[inForce - 1][static_cast<std::size_t>(list)];
    return static_cast<int>(std::ranges::count_if(days, [=](int day) { return day >= firstDay && day <= lastDay; }));
}

}  // namespace tuvak::inline interp
