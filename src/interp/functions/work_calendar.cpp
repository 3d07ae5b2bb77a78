#include "interp/functions/work_calendar.h"

#include <algorithm>
#include <mutex>

#include "interp/process_state.h"

namespace tuvak::inline interp {
/// The calendars that the program set, and which of them is in force, under a lock of their own.
struct WorkCalendars {
    std::mutex mutex;
    std::vector<WorkCalendar> all;
    /// From 1; 0 while there is none.
    std::size_t inForce = 0;
};

namespace {

WorkCalendars& calendars() { return interpreterProcess().workCalendars.get(); }

}  // namespace

void setWorkCalendars(std::vector<WorkCalendar> calendars) {
    WorkCalendars& set = interpreterProcess().workCalendars.get();
    const std::lock_guard lock(set.mutex);
    set.all = std::move(calendars);
    set.inForce = set.all.size();
}

void selectWorkCalendar(int number) {
    WorkCalendars& set = calendars();
    const std::lock_guard lock(set.mutex);
    if (number >= 1 && number <= std::ssize(set.all)) set.inForce = static_cast<std::size_t>(number);
}

int countListedDays(DayList list, int firstDay, int lastDay) {
    WorkCalendars& set = calendars();
    const std::lock_guard lock(set.mutex);
    if (set.inForce == 0) return 0;
    const std::vector<int>& days = set.all[set.inForce - 1][static_cast<std::size_t>(list)];
    return static_cast<int>(std::ranges::count_if(days, [=](int day) { return day >= firstDay && day <= lastDay; }));
}

}  // namespace tuvak::inline interp
