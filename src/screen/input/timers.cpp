/*
 * Shows a running clock on the screen and acts when a time limit expires, with one background
 * alarm for both. The alarm's thread only raises the attention flag and wakes the display;
 * drawing, closing and throwing happen in the thread that calls serveTimers. The alarm keeps a
 * single time, so after it goes off the clock and the limit each hand in their next time again.
 */
#include <fmt/core.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/clock.h"
#include "host/display.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/process_state.h"
#include "screen/screen_state.h"
#include "screen/thread_state.h"
#include "screen/virtual_area.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kLimitUnit{1024};
constexpr milliseconds kSecond{1000};
constexpr int kClockCellsFromRight = 23;

/// Raises the attention flag at a given time, so that running programs need not read the clock.
class Alarm {
public:
    /// Of several times the earliest counts; whoever still waits for a later one sets it again.
    void set(Clock::time_point time) {
        const std::lock_guard lock(mutex_);
        if (due_ && *due_ <= time) return;
        due_ = time;
        if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
        changed_.notify_all();
    }

    // Assigning an empty jthread requests the stop and joins the old thread, without holding the
    // mutex, which watch needs to leave its wait. A due_ left behind would make a set for a later
    // time return before it starts a new thread.
    void stop() {
        thread_ = {};
        due_.reset();
    }

private:
    void watch(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        // The wait returns the predicate's value, which stays true after a stop request while a
        // time is pending, hence the second test.
        while (changed_.wait(lock, stop, [this] { return due_.has_value(); }) && !stop.stop_requested()) {
            const Clock::time_point due = *due_;
            // True when set has put in an earlier time; the loop then starts over with that one.
            if (changed_.wait_until(lock, stop, due, [&] { return due_ != due; }) || stop.stop_requested()) continue;
            due_.reset();
            attentionFlag = true;
            host::display().wake();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<Clock::time_point> due_;
    std::jthread thread_;
};

}  // namespace

struct TimeLimit {
    milliseconds length{};
    TimeLimitKind kind = TimeLimitKind::Hard;
    std::optional<Clock::time_point> deadline;
    bool perStatement = false;
    bool ranOut = false;
};

namespace {

struct ScreenClock {
    ClockOptions options;
    Clock::time_point start;
    Clock::time_point nextTick;
};

}  // namespace

struct TimerParts {
    Alarm alarm;
    ScreenClock screenClock;
};

namespace {

TimerParts& timers() { return screenProcess().timers.get(); }
TimeLimit& timeLimit() { return screenThread().timeLimit.get(); }

std::string clockText() {
    if (timers().screenClock.options.mode == ClockMode::TimeOfDay) {
        const host::LocalTime now = host::localNow();
        return fmt::format("{:02}:{:02}:{:02}", now.hour, now.minute, now.second);
    }
    const std::chrono::hh_mm_ss elapsed(Clock::now() - timers().screenClock.start);
    return fmt::format("{:02}:{:02}:{:02}", elapsed.hours().count() % 100, elapsed.minutes().count(),
                       elapsed.seconds().count());
}

void showClock() {
    const ClockOptions& options = timers().screenClock.options;
    const CellMetrics cell = screenState().cell;
    const Size screen = currentWindowRecord().screenSize;
    std::vector<Cell> cells;
    for (const char c : clockText()) {
        cells.push_back(
            {static_cast<char16_t>(c), options.attribute ? options.attribute : screenState().messageAttribute});
    }
    const int lastRow = screen.height - cell.height;
    // The last column at which the whole text fits: with 80 cells of width 8 and eight characters,
    // 640 - 64 = 576. The default is 640 - 23 * 8 = 456.
    const int lastColumn = screen.width - static_cast<int>(cells.size()) * cell.width;
    const int row = std::min(options.row.value_or(lastRow), lastRow);
    const int column = std::min(options.column.value_or(screen.width - kClockCellsFromRight * cell.width), lastColumn);
    const TextWindowScope wholeScreen(kMessageWindow);
    drawCellArray({std::max(row, 0) + cell.ascent(), std::max(column, 0)}, cells);
}

void serveClock() {
    if (!threadHasInput() || timers().screenClock.options.mode == ClockMode::Off) return;
    if (const auto now = Clock::now(); now >= timers().screenClock.nextTick) {
        showClock();
        // Ticks stay on whole seconds from start, so late polls do not add up: at 2300 ms the next
        // one is 2300 + 1000 - 300 = 3000 ms.
        timers().screenClock.nextTick = now + kSecond - (now - timers().screenClock.start) % kSecond;
    }
    timers().alarm.set(timers().screenClock.nextTick);
}

void serveTimeLimit() {
    TimeLimit& limit = timeLimit();
    if (!limit.deadline) return;
    if (Clock::now() < *limit.deadline) return timers().alarm.set(*limit.deadline);
    // Cleared first, so that a limit acts once per start, even when the hard case throws.
    limit.deadline.reset();
    if (limit.kind == TimeLimitKind::Soft) {
        // With a zero length, setWaitDeadline cannot start the limit again after the close
        // request.
        limit.length = {};
        return requestClose(CloseCause::TimeLimit);
    }
    limit.ranOut = true;
    runState().status = RunStatus::Aborted;
    throw Abort{RunStatus::Aborted};
}

void startTimeLimit() {
    TimeLimit& limit = timeLimit();
    if (limit.length == milliseconds::zero()) return;
    limit.deadline = Clock::now() + limit.length;
    timers().alarm.set(*limit.deadline);
}

}  // namespace

void setRunTimeLimit(int limit, TimeLimitKind kind) {
    // Replacing the whole record also drops an old deadline and ranOut. A limit of 5 gives 5120
    // ms, started afresh by each setWaitDeadline; -5 gives five kTick, counted once; 0 sets no
    // deadline.
    timeLimit() = {
        .length = limit >= 0 ? limit * kLimitUnit : -(limit * kTick), .kind = kind, .perStatement = limit > 0};
    startTimeLimit();
}

void setTimeLimitKind(TimeLimitKind kind) { timeLimit().kind = kind; }

bool timeLimitRanOut() { return timeLimit().ranOut; }

void setWaitDeadline() {
    if (timeLimit().perStatement) startTimeLimit();
}

bool clockIsShown() { return timers().screenClock.options.mode != ClockMode::Off; }

void setClock(const ClockOptions& options) {
    timers().screenClock = {options, Clock::now(), Clock::now()};
    serveClock();
}

void serveTimers() {
    // The clock goes first, because serveTimeLimit may leave by an exception.
    serveClock();
    serveTimeLimit();
}

void stopTimers() {
    timers().alarm.stop();
    timers().screenClock = {};
}

}  // namespace tuvak::inline screen
