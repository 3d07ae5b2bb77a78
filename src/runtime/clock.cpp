/*
 * Reads the host's clock, moves it by the process's correction and the caller's shift, and splits
 * it into date, time, weekday and tenths. An unshifted reading is also kept per thread as a stamp,
 * which makeRecordStamp hands out again or renews, depending on the storage policy. The author of
 * a record comes from a text variable of the running program.
 */
#include "runtime/clock.h"

#include <atomic>

#include "host/clock.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/process_state.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {

/// What the stamps of a whole-table utility show.
struct ClockThread {
    std::optional<TimeStamp> lastReading;
};

namespace {

constexpr int kMillisecondsPerTenth = 100;

std::optional<TimeStamp>& lastReading() { return runtimeThread().clock.get().lastReading; }

constexpr std::string_view kAuthorVariable = "$autor";

}  // namespace

ClockReading updateDateTime(std::int64_t extraSeconds) {
    // Tenths are the common unit: 1234 ms with a correction of 2 s gives 12 + 20 = 32 tenths,
    // which is second 3 and tenth 2.
    const std::int64_t tenths = host::nowMilliseconds() / kMillisecondsPerTenth +
                                (runtimeProcess().clockCorrectionSeconds + extraSeconds) * kTenthsPerSecond;
    const host::LocalTime local = host::toLocalTime(tenths / kTenthsPerSecond);
    const int tenthsOfSecond = static_cast<int>((tenths % kTenthsPerSecond + kTenthsPerSecond) % kTenthsPerSecond);
    // A host weekday of 0 becomes 7; the other days keep their numbers.
    const ClockReading reading{.date = {local.year, local.month, local.day},
                               .time = {local.hour, local.minute, local.second, tenthsOfSecond},
                               .weekday = local.weekday == 0 ? kDaysPerWeek : local.weekday,
                               .utcOffsetMinutes = local.utcOffsetMinutes,
                               .totalTenths = tenths};
    // A caller's shift leaves the remembered stamp alone, but the process's correction is part of
    // it.
    if (extraSeconds == 0) lastReading() = toTimeStamp({reading.date, reading.time});
    return reading;
}

bool setLocalDate(const Date& date) {
    host::LocalTime local = host::localNow();
    local.year = date.year;
    local.month = date.month;
    local.day = date.day;
    return host::setLocalTime(local);
}

bool setLocalTime(const TimeOfDay& time) {
    host::LocalTime local = host::localNow();
    local.hour = time.hour;
    local.minute = time.minute;
    local.second = time.second;
    local.millisecond = time.tenths * kMillisecondsPerTenth;
    return host::setLocalTime(local);
}

void setClockCorrection(std::int64_t seconds) { runtimeProcess().clockCorrectionSeconds = seconds; }

TimeStamp makeRecordStamp() {
    // A thread without a reading takes one even when stamps are shared, so the dereference below
    // has a value.
    if (!runState().policy.storage.sharesRecordStamp || !lastReading()) updateDateTime();
    return *lastReading();
}

std::optional<PackedAuthor> recordAuthor() {
    const auto name = runningProgram().textVariable(kAuthorVariable);
    if (!name) return std::nullopt;
    PackedAuthor author{};
    packName(*name, author);
    return author;
}

bool authorIsNone() {
    const auto name = runningProgram().textVariable(kAuthorVariable);
    return name && equalsNoCase(*name, "none");
}

}  // namespace tuvak::inline runtime
