// Numbers, dates, periods and times as they stand in a program.

#include "interp/date_input.h"
#include "interp/scanner.h"
#include "interp/syntax/parser.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

// Turns literals into number nodes. parseLiteral collects the digits as strings, because the
// length of each group helps to decide between a plain number, a date and a period; the result is
// a Constant. Text in braces becomes a Moment instead, which is interpreted at each evaluation.
constexpr int kCentury = 100;
constexpr int kBaseYear = 1900;
/// Dates and periods count at most this many years.
constexpr int kLastYearOffset = 240;
// Keeps partOf at 9999 or below, so its sum cannot overflow, and also tells a year written in full
// from a short one.
constexpr std::size_t kMaxYearDigits = 4;

struct Constant final : NumberNode {
    // `literal` points into the node itself, so a copied or moved node would still refer to the
    // old one.
    explicit Constant(NumericValue constant) : value(constant) { literal = &value; }
    NumericValue evaluate(Calculation& calculation) const override { return calculation.note(value); }

    NumericValue value;
};

/// The digits of a literal, in the groups in which they were written.
struct LiteralDigits {
    std::string whole;
    std::string fraction;
    int yearSeparator = 0;
    std::string year;
};

std::string scanDigits(StatementLine& line) {
    std::string digits;
    while (isDigit(line.peek())) digits += static_cast<char>(line.nextChar());
    return digits;
}

/// -1 for more digits than any part of a date has.
int partOf(std::string_view digits) {
    if (digits.size() > kMaxYearDigits) return -1;
    // An empty group gives 0.
    int value = 0;
    for (const char digit : digits) value = value * 10 + digit - '0';
    return value;
}

int yearOf(int written, int separator, int firstYear) {
    // -1 is passed on unchanged, so that the calendar check rejects it.
    if (written >= firstYear || written < 0) return written;
    // Below 100 the separator helps to choose the century. A three-digit year such as 124 counts
    // from 1900 and gives 2024.
    return written < kCentury ? fullYear(written, separator) : kBaseYear + written;
}

[[nodiscard]] bool inCalendar(int year, int month, int firstYear) {
    return month >= 1 && month <= kMonthsPerYear && year >= firstYear && year <= firstYear + kLastYearOffset;
}

std::optional<int> dateOf(const LiteralDigits& digits) {
    const int written = partOf(digits.year);
    const Date date{yearOf(written, digits.yearSeparator, kFirstDateYear), partOf(digits.fraction),
                    partOf(digits.whole)};
    // A date of zeros is valid and has the code 0. The year is tested as written, since yearOf may
    // have turned 0 into a full year.
    if (date.day == 0 && date.month == 0 && written == 0) return 0;
    if (!inCalendar(date.year, date.month, kFirstDateYear) || date.day < 1 || date.day > kCodesPerMonth) {
        return std::nullopt;
    }
    return dateToCode(date);
}

/// !3.24, !3.2024 or !3#24
std::optional<int> periodOf(const LiteralDigits& digits) {
    int month = partOf(digits.whole);
    int year = partOf(digits.fraction);
    if (!digits.year.empty()) {
        year = yearOf(partOf(digits.year), digits.yearSeparator, kFirstPeriodYear);
    } else if (digits.fraction.size() == 1 || digits.fraction.size() == 2) {
        // For !3.24 the digits join to 324, which splits into month 3 and year 24. A fraction of
        // four digits, as in !3.2024, keeps the values read above.
        const int joined = partOf(digits.whole + digits.fraction);
        month = joined / kCentury;
        year = fullYear(joined % kCentury, '.');
    }
    if (!inCalendar(year, month, kFirstPeriodYear)) return std::nullopt;
    return periodCode(year, month);
}

/// {.} is now, {14:30} a time without a date, {5.3.2024 14:30} both. What is left out depends on the clock.
struct Moment final : NumberNode {
    explicit Moment(std::string_view inner) : text(inner) {}

    NumericValue evaluate(Calculation&) const override {
        const auto moment = readMoment(text);
        // Malformed text is noticed here, at evaluation, and not while parsing.
        if (!moment) raiseRuntimeError(Error::BadNumber);
        return moment ? number::fromTimeStamp(toTimeStamp(*moment)) : NumericValue();
    }

    std::string text;
};

}  // namespace

NumberPtr Parser::parseLiteral() {
    if (line_.accept('{')) {
        const std::size_t start = line_.position();
        leaveToRunState(skipBalanced(context_, '}'));
        // Taken before the closing brace is consumed, so the text holds neither brace.
        auto moment = std::make_unique<Moment>(line_.since(start));
        leaveToRunState(expect('}', Error::BadNumber));
        return moment;
    }
    const bool isPeriod = line_.accept('!');
    line_.skipBlanks();
    LiteralDigits digits{scanDigits(line_)};
    // The point is taken only if a digit follows; otherwise it stays on the line for whatever
    // reads on, such as ".and.".
    if (line_.peek() == '.' && isDigit(line_.peekAfter())) {
        line_.nextChar();
        digits.fraction = scanDigits(line_);
    }
    const bool takesYear =
        isPeriod ? digits.fraction.empty() : digits.fraction.size() == 1 || digits.fraction.size() == 2;
    // The separator is likewise taken only with a digit behind it.
    if (takesYear && isYearSeparator(line_.peek()) && isDigit(line_.peekAfter())) {
        digits.yearSeparator = line_.nextChar();
        digits.year = scanDigits(line_);
    }
    if (isPeriod || !digits.year.empty()) {
        // What a short year means can be changed while the program runs.
        if (digits.year.size() != kMaxYearDigits) reusable_ = false;
        // If no code comes back, the digits go on to be read as a plain number.
        if (const auto code = isPeriod ? periodOf(digits) : dateOf(digits)) {
            return std::make_unique<Constant>(number::fromInt(*code));
        }
    }
    const int places = static_cast<int>(digits.fraction.size());
    const std::string all = digits.whole + digits.fraction;
    // 12.50 is passed as "1250" with two places. No digits, as after a lone "!", or too many
    // places raise the error, and the node then holds a default value.
    const auto value = all.empty() || places >= kDateTimeTag ? std::nullopt : number::fromDigits(all, false, places);
    if (!value) raiseRuntimeError(Error::BadNumber);
    return std::make_unique<Constant>(value.value_or(NumericValue()));
}

}  // namespace tuvak::inline interp
