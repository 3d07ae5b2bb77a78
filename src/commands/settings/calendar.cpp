#include <algorithm>

#include "commands/settings/settings_statements.h"
#include "interp/expressions.h"
#include "interp/functions/work_calendar.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "interp/scanner.h"
#include "runtime/clock.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kLongestDateList = 500;
constexpr std::int64_t kSecondsPerDay = kTenthsPerDay / kTenthsPerSecond;

/// .setday day, month, year [, limit]; with month 0 the third value may be the limit.
[[nodiscard]] Action setDateRules(InterpreterContext& context) {
    auto values = readIntegers(context, 4);
    if (!values) return Action::Failed;
    if (values->size() == 3 && (*values)[1] == 0) values->insert(values->begin() + 2, 0);
    values->resize(4);
    DateSettings& rules = context.settings().dates;
    rules.thresholdDay = (*values)[0];
    rules.workingMonth = (*values)[1];
    rules.workingYear = (*values)[2];
    rules.yearLimit = (*values)[3];
    return Action::Continue;
}

/// Steps over blanks and line ends; 0 at the end of the file.
int peekInList(ArgumentScanner& text) {
    while (!aborted() && !text.atSourceEnd() && text.peekChar() <= ' ') text.nextChar();
    return aborted() || text.atSourceEnd() ? 0 : text.peekChar();
}

/// Dates separated by commas and ended by a full stop, as day numbers.
std::optional<std::vector<int>> parseDateList(ArgumentScanner& text) {
    std::vector<int> days;
    for (int next = peekInList(text); next != 0; next = peekInList(text)) {
        if (next == '.' || next == ',') {
            if (text.nextChar() == '.') return days;
            continue;
        }
        const auto date = text.readDate(DateArgumentForm::DateFullYear);
        if (!date || !isValidDate({date->year, date->month, date->day})) {
            raiseRuntimeError(Error::BadNumber);
            return std::nullopt;
        }
        days.push_back(dateCodeToDayNumber(dateToCode({date->year, date->month, date->day})));
        if (date->end == '.') return days;
    }
    return aborted() ? std::nullopt : std::optional(days);
}

std::optional<WorkCalendar> readCalendar(ArgumentScanner& text) {
    WorkCalendar calendar;
    for (int error = static_cast<int>(Error::FirstDateListTooLong); std::vector<int> & list : calendar) {
        auto days = parseDateList(text);
        if (days && days->size() > kLongestDateList) raiseRuntimeError(static_cast<Error>(error));
        if (!days || aborted()) return std::nullopt;
        list = std::move(*days);
        ++error;
    }
    return calendar;
}

/// .setday file: four lists of dates, or "+n" and n such sets.
[[nodiscard]] Action loadCalendars(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    FileBlock file;
    if (!findOnSearchPath(file, *name)) {
        reportFileErrorByName(*name, Error::FileNotFound);
        return Action::Failed;
    }
    FileLineSource lines(file);
    LineParameters source(lines);
    ArgumentScanner text;
    text.beginLine(&source);
    int count = 1;
    if (peekInList(text) == '+') {
        text.nextChar();
        count = text.readInt().value;
    }
    std::vector<WorkCalendar> calendars;
    for (; count > 0 && (calendars.empty() || peekInList(text) != 0); --count) {
        auto calendar = readCalendar(text);
        if (!calendar) return Action::Failed;
        calendars.push_back(std::move(*calendar));
    }
    setWorkCalendars(std::move(calendars));
    return Action::Continue;
}

/// .year_prefix first, second
[[nodiscard]] Action setYearSeparators(InterpreterContext& context) {
    const auto first = readWordArgument(context);
    const auto second = first ? readWordArgument(context) : std::nullopt;
    if (!second) return Action::Failed;
    if (first->empty() || second->empty()) return fail(Error::BadArgumentSyntax);
    context.settings().dates.yearSeparator = first->front();
    context.settings().dates.centuryMark = second->front();
    return Action::Continue;
}

/// .olddate [# date]: the clock shows that day from now on, or today again.
[[nodiscard]] Action pretendDate(InterpreterContext& context) {
    const bool pretends = context.line.accept('#');
    const auto date = pretends ? evalExpression(context) : NumericValue();
    if (!date) return Action::Failed;
    setClockCorrection(0);
    if (!pretends) return Action::Continue;
    const int today = dateCodeToDayNumber(dateToCode(updateDateTime().date));
    setClockCorrection((dateCodeToDayNumber(number::toDateCode(*date)) - today) * kSecondsPerDay);
    return Action::Continue;
}

}  // namespace

void registerCalendarStatements(StatementRegistry& statements) {
    statements.add(".setday", [](InterpreterContext& context) {
        return isDigit(context.line.skipBlanks()) ? setDateRules(context) : loadCalendars(context);
    });
    statements.add(".year_prefix", setYearSeparators);
    statements.add(".olddate", pretendDate);
}

}  // namespace tuvak::inline commands
