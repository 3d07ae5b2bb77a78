// Dates and periods to text and back.

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "interp/date_input.h"
#include "interp/functions/families.h"
#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

/// By the number of the form. '#' is the separator that tells the century of a short year.
constexpr std::string_view kDateForms[] = {"dd.mm#yy", "dd.mm.yyyy", "yymmdd", "yyyymmdd", "yyyy-mm-dd"};
constexpr std::string_view kPeriodForms[] = {"mm#yy", "mm.yyyy", "yymm", "yyyymm", "yyyy-mm"};
constexpr int kIsoForm = 4;
/// As kIsoForm, but zero is written as nothing.
constexpr int kIsoOrEmptyForm = 5;

std::string_view formOf(std::span<const std::string_view> forms, int number) {
    return forms[number >= 0 && number < std::ssize(forms) ? static_cast<std::size_t>(number) : 0];
}

/// Where a form has the letters of one part; the width is 0 when it has none.
struct Slot {
    std::size_t start;
    int width;
};

Slot slotOf(std::string_view form, char letter) {
    return {form.find(letter), static_cast<int>(std::ranges::count(form, letter))};
}

/// A part below zero keeps its sign where its letters leave room for it.
std::string writeSignedDate(const Date& date, std::string_view form, const DateSettings& rules) {
    std::string text(form);
    for (const auto& [letter, value] : {std::pair('d', date.day), {'m', date.month}, {'y', date.year}}) {
        if (const Slot slot = slotOf(form, letter); slot.width > 0)
            formatIntRight(value, text, slot.start, -slot.width);
    }
    std::ranges::replace(text, '#', yearSeparatorFor(date.year, rules));
    return text;
}

/// Each part fills the run of its letters with its last digits, zeros in front; a year beyond its two letters loses its
/// century. The form is walked once from its end, as each part's letters stand together.
std::string writeDate(const Date& date, std::string_view form, const DateSettings& rules) {
    if (date.day < 0 || date.month < 0 || date.year < 0) [[unlikely]]
        return writeSignedDate(date, form, rules);
    std::string text(form);
    int day = date.day, month = date.month, year = date.year;
    const auto nextDigit = [](int& value) {
        const char digit = static_cast<char>('0' + value % 10);
        value /= 10;
        return digit;
    };
    for (std::size_t at = text.size(); at-- > 0;) {
        switch (text[at]) {
            case 'd': text[at] = nextDigit(day); break;
            case 'm': text[at] = nextDigit(month); break;
            case 'y': text[at] = nextDigit(year); break;
            case '#': text[at] = yearSeparatorFor(date.year, rules); break;
            default: break;
        }
    }
    return text;
}

/// The digits are not checked, and what the text lacks counts as blanks.
int readDigits(std::string_view text, Slot slot) {
    int value = 0;
    for (std::size_t at = slot.start; at < slot.start + static_cast<std::size_t>(slot.width); ++at) {
        value = value * 10 + (at < text.size() ? text[at] : ' ') - '0';
    }
    return value;
}

/// Nothing when the day or the month is blank.
std::optional<Date> readDate(std::string_view text, std::string_view form, const DateSettings& rules) {
    constexpr int kTwoBlanks = (' ' - '0') * 11;
    const Slot day = slotOf(form, 'd');
    const Slot year = slotOf(form, 'y');
    Date date{readDigits(text, year), readDigits(text, slotOf(form, 'm')), day.width > 0 ? readDigits(text, day) : 1};
    if (date.day == kTwoBlanks || date.month == kTwoBlanks) return std::nullopt;
    if (year.width == 2) {
        const bool marked = year.start > 0 && year.start <= text.size() && text[year.start - 1] == '#';
        date.year += marked == (date.year >= rules.centuryPivot) ? 2000 : 1900;
    }
    return date;
}

std::string dateAsText(FunctionCall& call) {
    const NumericValue value = call.fetchNumOperand();
    const int form = fetchInt(call);
    if (form == kIsoOrEmptyForm && value.isZero()) return {};
    if (form == kIsoForm && value.isDateTime()) {
        const auto [date, time] = fromTimeStamp(number::toTimeStamp(value));
        return writeDate(date, kDateForms[1], call.settings().dates) +
               fmt::format(" {:02}:{:02}:{:02}.{}", time.hour, time.minute, time.second, time.tenths);
    }
    return writeDate(dateFromCode(number::toDateCode(value)),
                     formOf(kDateForms, form == kIsoOrEmptyForm ? kIsoForm : form), call.settings().dates);
}

std::string periodAsText(FunctionCall& call) {
    const int period = fetchInt(call);
    const int form = fetchInt(call);
    if (form == kIsoOrEmptyForm && period == 0) return {};
    return writeDate(dateFromPeriod(period), formOf(kPeriodForms, form == kIsoOrEmptyForm ? kIsoForm : form),
                     call.settings().dates);
}

NumberResult dateOfText(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const auto date = readDate(text, formOf(kDateForms, fetchInt(call)), call.settings().dates);
    return whole(date ? dateToCode(*date) : 0);
}

NumberResult periodOfText(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const int form = fetchInt(call);
    const auto date =
        form == kIsoForm ? std::nullopt : readDate(text, formOf(kPeriodForms, form), call.settings().dates);
    return whole(date ? periodCode(date->year, date->month) : 0);
}

NumberResult dateTimeOfText(FunctionCall& call) {
    const std::string_view text = trim(fetchShortText(call));
    if (text.empty()) return number::fromTimeStamp({});
    if (const auto moment = readMoment(text)) return number::fromTimeStamp(toTimeStamp(*moment));
    raiseRuntimeError(Error::BadNumber);
    return std::nullopt;
}

/// eett(seconds): that long after now, as 2016-05-21T07:12:50+01:00.
std::string isoTimeStamp(FunctionCall& call) {
    const ClockReading now = updateDateTime(fetchInt(call));
    const int offset = std::abs(now.utcOffsetMinutes);
    return writeDate(now.date, kDateForms[kIsoForm], call.settings().dates) +
           fmt::format("T{:02}:{:02}:{:02}{}{:02}:{:02}", now.time.hour, now.time.minute, now.time.second,
                       now.utcOffsetMinutes < 0 ? '-' : '+', offset / kMinutesPerHour, offset % kMinutesPerHour);
}

}  // namespace

void registerDateTextFunctions() {
    registerFunction("ed", dateAsText);
    registerFunction("eo", periodAsText);
    registerFunction("id", dateOfText);
    registerFunction("io", periodOfText);
    registerFunction("dadt", dateTimeOfText);
    registerFunction("eett", isoTimeStamp);
}

}  // namespace tuvak::inline interp
