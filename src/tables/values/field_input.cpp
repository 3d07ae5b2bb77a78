/*
 * Reads one field value as written on a line, checks it, and stores it through `storeFieldText` or
 * `storeFieldValue`. `read` skips leading blanks, handles the marks that keep a field, and picks a
 * reader by the item's type: memo, text, listed name, or number and date. The readers move a
 * private cursor, and the caller's scanner follows when `read` returns, also after a refusal. The
 * value readers give an empty optional once a value is refused, which `readNumeric` and `readMemo`
 * turn into `Bad` before they store. For a value to compare with, the descriptor can be exchanged
 * for a wider one halfway, so the type checks after that see the new type.
 */
#include "tables/values/field_input.h"

#include <algorithm>

#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/file_ranges.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/format/text_cursor.h"
#include "tables/values/bad_input.h"
#include "tables/values/field_access.h"
#include "tables/values/text_values.h"

namespace tuvak::inline tables {
namespace {

// The messages are UTF-8 here; `refuse` converts them before they are reported.
constexpr std::string_view kNoSignAllowed = "Číslo nesmí mít znaménko!";
constexpr std::string_view kNumberOutOfRange = "číslo z rozsahu";
constexpr std::string_view kMonthOutOfRange = "Mesic z rozsahu";
constexpr std::string_view kDayOutOfRange = "Den z rozsahu";
constexpr std::string_view kDateOutOfRange = "Datum z rozsahu";
constexpr std::string_view kNoSuchFile = "Soubor neexistuje";
constexpr std::string_view kBadSeparator = "chybný oddělovač";

// Periods are read with years counted from this one, so a parsed 105 means 2005.
constexpr int kBaseYear = 1900;
constexpr int kLastShortDateYear = 2005;
constexpr int kLastShortPeriodYear = 2010;
// Puts hours and minutes into one number: 1345 is 13 hours and 45 minutes.
constexpr int kHourFactor = 100;
/// In a value to compare with, this stands for a blank that must be there.
constexpr char kHardBlank = '\2';

// Returning `nullopt` lets a reader of any optional type report and fail in one expression.
std::nullopt_t refuse(std::string_view messageUtf8) {
    reportBadInput(fromUtf8(messageUtf8));
    return std::nullopt;
}

/// Every year that four divides has a 29th of February here.
int lastDayOf(int year, int month) {
    // The real year is not passed on, just one leap or one common year in its place, so 1900 is
    // looked up as 2000 and its February has 29 days.
    constexpr int kLeapYear = 2000;
    constexpr int kCommonYear = 2001;
    return daysInMonth(year % 4 == 0 ? kLeapYear : kCommonYear, month);
}

// Reads a single value. The scanner and the options are held by reference and must outlive the
// reader. `text_` runs ahead of `arguments_` until `commitPosition` brings them together.
class ValueReader {
public:
    ValueReader(const ItemDescriptor& item, ArgumentScanner& arguments, RecordRef record,
                const FieldInputOptions& options)
        : item_(&item), arguments_(arguments), text_(arguments.rest()), record_(record), options_(options) {}

    FieldInput read();

private:
    bool isLenient() const { return item_->display.picture.isComparedValue(); }
    bool atValueEnd() const { return text_.atEnd() || text_.peek() == options_.terminator; }
    // Without a terminator `find` gives `npos`, and the whole rest is taken.
    std::string_view untilTerminator() const { return text_.rest().substr(0, text_.rest().find(options_.terminator)); }
    // The difference of the two rests is what was consumed: with 10 characters at the start and 4
    // left, the position moves by 6. This holds while both rests end at the same place, so `text_`
    // must be rebuilt whenever the scanner loads another line.
    void commitPosition() { arguments_.seek(arguments_.position() + arguments_.rest().size() - text_.rest().size()); }

    FieldInput readText();
    bool takeToken(std::string& value);
    std::string readQuotedText();
    std::string readBareText();
    FieldInput readListedText();

    FieldInput readNumeric();
    std::optional<NumericValue> readNumber();
    std::optional<NumericValue> readTimeOfDay();
    std::optional<ArgumentDate> readDateParts(DateArgumentForm form);
    std::optional<NumericValue> readPeriod();
    std::optional<Date> readDate();
    std::optional<TimeOfDay> readTime();
    std::optional<NumericValue> readMoment();
    bool widenTo(ItemType type);

    FieldInput readMemo();
    std::optional<std::string> readQuotedLines();
    std::optional<std::string> readMemoFile(std::string_view name) const;

    // A pointer and not a reference, because `widenTo` redirects it to the caller's descriptor.
    const ItemDescriptor* item_;
    ArgumentScanner& arguments_;
    TextCursor text_;
    RecordRef record_;
    const FieldInputOptions& options_;
};

// ---- Texts

/// A token is copied whole, whatever its bytes look like.
bool ValueReader::takeToken(std::string& value) {
    if (!isTokenAt(text_.rest(), 0)) return false;
    value += text_.take(kTokenSize);
    return true;
}

std::string ValueReader::readQuotedText() {
    const char quote = text_.take();
    std::string value;
    while (!text_.atEnd() && !text_.accept(quote)) {
        // Tokens go first, so a byte inside one that equals a backslash or a blank is not changed
        // below.
        if (takeToken(value)) continue;
        // A backslash is dropped just before a double quote or another backslash: a\"b gives a"b,
        // while a\nb keeps its backslash.
        if (text_.peek() == '\\' && (text_.peek(1) == '"' || text_.peek(1) == '\\')) text_.take();
        const char c = text_.take();
        value += c == ' ' && isLenient() ? kHardBlank : c;
    }
    return value;
}

std::string ValueReader::readBareText() {
    constexpr std::string_view kAfterUnknown = " ),|&";
    // A question mark standing alone is an empty text; "?abc" is read as ordinary characters.
    if (text_.peek() == '?' && (text_.peek(1) == '\0' || kAfterUnknown.find(text_.peek(1)) != std::string_view::npos)) {
        text_.take();
        return {};
    }
    std::string value;
    while (!atValueEnd()) {
        if (takeToken(value)) continue;
        // In a list, a single slash or comma ends the value and stays unread, and a doubled one
        // stands for itself: "a//b,c" gives "a/b" and stops before the comma.
        if (item_->display.picture.isListedText() && text_.atOneOf("/,")) {
            if (text_.peek(1) != text_.peek()) break;
            text_.take();
        }
        const char c = text_.take();
        value += c == '\r' ? ' ' : c == '@' && isLenient() ? kHardBlank : c;
    }
    return value;
}

FieldInput ValueReader::readText() {
    const bool isQuoted = options_.quoting && TextCursor::isQuote(text_.peek());
    leaveToRunState(storeFieldText(*item_, isQuoted ? readQuotedText() : readBareText(), record_));
    // A quoted text is `Done` even at the end of the line; an unquoted one that ran to the end
    // tells the caller that nothing follows.
    return !isQuoted && text_.atEnd() ? FieldInput::EndsLine : FieldInput::Done;
}

FieldInput ValueReader::readListedText() {
    const std::string written(TextCursor::isQuote(text_.peek()) ? text_.takeQuoted()
                                                                : text_.take(untilTerminator().size()));
    // Blank text stores code 0 without a lookup. The result stays an optional, so code 0 differs
    // from a name that was not found.
    const auto code = trim(written).empty() ? 0 : findListedCode(*item_, written);
    return code && storeFieldValue(*item_, NumericValue(*code), record_) ? FieldInput::Done : FieldInput::Bad;
}

// ---- Numbers

std::optional<NumericValue> ValueReader::readNumber() {
    constexpr int kGroupedClass = 3;
    constexpr int kBlankZeroGroupedClass = 4;

    // Nothing written means empty where the item allows it, else zero.
    if (atValueEnd()) return item_->mayBeEmpty ? NumericValue::empty() : NumericValue();
    const int widthClass = splitWidthCode(item_->display.widthCode).modifier;
    const bool isGrouped = widthClass == kGroupedClass || widthClass == kBlankZeroGroupedClass;
    std::string written(untilTerminator());
    // Blanks between digit groups are accepted for the grouped width classes and must go before
    // the check, as must the configured decimal point.
    if (isGrouped) std::erase(written, ' ');
    std::ranges::replace(written, settings().numbers.decimalPoint, '.');

    const TypedNumber typed =
        numberCheck(written, kMaxLimbCount * kDigitsPerLimb, item_->isTimeOfDay() ? 0 : item_->decimals);
    if (typed.fault == TypedNumber::Fault::NotANumber) return refuse(kBadSeparator);
    if (typed.fault != TypedNumber::Fault::None) {
        reportBadInput(typedNumberMessage(typed.fault));
        return std::nullopt;
    }
    // `typed.length` counts characters of `written`, which has lost its blanks when grouped.
    // Blanks are therefore passed without being counted: for "1 234" the length is 4 and five
    // characters are taken.
    for (std::size_t taken = 0; taken < typed.length && !text_.atEnd();) taken += text_.take() != ' ' || !isGrouped;
    if (typed.value.isEmpty() && !item_->mayBeEmpty) return NumericValue();
    if (typed.value.isNegative() && (item_->isBitField() || item_->type == ItemType::Digits))
        return refuse(kNoSignAllowed);
    return typed.value;
}

/// "HHMM" or "H:MM", as minutes.
std::optional<NumericValue> ValueReader::readTimeOfDay() {
    const auto number = readNumber();
    if (!number) return std::nullopt;
    // The limit of 10000 keeps the multiplication below from overflowing and still fails the hour
    // check, as 10000 / 100 is 100 hours.
    std::int64_t digits = std::min<std::int64_t>(number::toInt64(*number), kHourFactor * kHourFactor);
    // "13:45" becomes 13 * 100 + 45 = 1345, then 13 * 60 + 45 = 825 minutes. Minutes are capped at
    // 60 so that they cannot spill into the hours: "1:100" gives 160, whose 60 minutes are
    // refused, and not 200, which would pass as two o'clock.
    if (text_.accept(':')) digits = digits * kHourFactor + std::min(text_.readCount().value_or(0), kMinutesPerHour);
    if (digits / kHourFactor >= kHoursPerDay || digits % kHourFactor >= kMinutesPerHour) return refuse(kDateOutOfRange);
    return NumericValue(digits / kHourFactor * kMinutesPerHour + digits % kHourFactor);
}

// ---- Dates

bool ValueReader::widenTo(ItemType type) {
    // Widening needs both a value to compare with and a place from the caller for the descriptor;
    // otherwise the caller of this method refuses the value.
    if (!isLenient() || !options_.widened) return false;
    *options_.widened = *item_;
    options_.widened->type = type;
    // From here on the type checks and the final store use the wider type; the item passed in is
    // untouched.
    item_ = options_.widened;
    return true;
}

std::optional<ArgumentDate> ValueReader::readDateParts(DateArgumentForm form) {
    // No date written is no error: the callers recognise it by month 0.
    if (text_.accept('?') || atValueEnd()) return ArgumentDate();
    const std::string_view written = text_.takeWhile([&](char c) {
        return c > ' ' && c != options_.terminator && std::string_view("\"}),/?").find(c) == std::string_view::npos;
    });
    if (written.empty()) return refuse(kBadSeparator);

    // The scanner would refuse these without saying which part is wrong.
    TextCursor parts(written);
    // A period has no day, so its first number is the month. The month is checked before the day,
    // so "40.13.2004" is reported as a bad month.
    const int day = form == DateArgumentForm::PeriodSince1900 ? 0 : parts.readCount().value_or(0);
    if (form != DateArgumentForm::PeriodSince1900) parts.accept('.');
    if (parts.readCount().value_or(0) > kMonthsPerYear) return refuse(kMonthOutOfRange);
    if (day > kCodesPerMonth) return refuse(kDayOutOfRange);

    ArgumentScanner scanner(written);
    const auto date = scanner.readDate(form);
    return date && date->end > ' ' ? refuse(kBadSeparator) : date;
}

std::optional<NumericValue> ValueReader::readPeriod() {
    text_.accept('!');
    const auto parts = readDateParts(DateArgumentForm::PeriodSince1900);
    if (!parts) return std::nullopt;
    if (parts->month == 0) return NumericValue();
    const int year = parts->year + kBaseYear;
    // A year above 2010 does not go into a short period: 2012 is refused on input, but as a value
    // to compare with it can widen the item to `Period`.
    if (item_->type == ItemType::ShortPeriod && year > kLastShortPeriodYear && !widenTo(ItemType::Period)) {
        return refuse(kDateOutOfRange);
    }
    return NumericValue(periodCode(year, parts->month));
}

/// The empty date has the year 0.
std::optional<Date> ValueReader::readDate() {
    constexpr int kLastYear = 9999;

    const auto parts = readDateParts(DateArgumentForm::DateFullYear);
    if (!parts) return std::nullopt;
    // Day and month both 0 are the empty date; a day without a month is an error.
    if (parts->month == 0) return parts->day == 0 ? std::optional(Date{.year = 0}) : refuse(kMonthOutOfRange);
    Date date{parts->year, parts->month, parts->day};
    if (date.year < kFirstDateYear || date.year > kLastYear) return refuse(kDateOutOfRange);
    // In a value to compare with, the highest day number means the end of the month, whatever its
    // length. This must come before the check below, which would refuse that day in a shorter
    // month.
    if (date.day == kCodesPerMonth && isLenient()) date.day = lastDayOf(date.year, date.month);
    if (date.day > lastDayOf(date.year, date.month)) return refuse(kDayOutOfRange);
    return date;
}

std::optional<TimeOfDay> ValueReader::readTime() {
    // Parts left out count as zero, so "7:30" is 7:30:00.0.
    TimeOfDay time{.hour = text_.readCount().value_or(0)};
    if (text_.accept(':')) time.minute = text_.readCount().value_or(0);
    if (text_.accept(':')) time.second = text_.readCount().value_or(0);
    if (text_.accept('.')) time.tenths = text_.readCount().value_or(0);
    const bool good = time.hour < kHoursPerDay && time.minute < kMinutesPerHour && time.second < kSecondsPerMinute &&
                      time.tenths < kTenthsPerSecond;
    return good ? std::optional(time) : refuse(kDateOutOfRange);
}

std::optional<NumericValue> ValueReader::readMoment() {
    const bool inBraces = text_.accept('{');
    // Looks ahead on a copy, so `text_` stays put. A number with a colon is a time; a bare hour
    // counts inside braces, or for an item with date and time whose terminator is not a blank.
    // With a blank as terminator, such a number could be the next value.
    const auto timeFollows = [&] {
        TextCursor ahead = text_;
        ahead.skipBlanks();
        return ahead.readCount() &&
               (ahead.peek() == ':' || inBraces || (item_->holdsDateTime() && options_.terminator != ' '));
    };

    DateTime moment{.date = {.year = 0}};
    if (inBraces && text_.rest().starts_with(".}")) {
        // Takes the dot of "{.}", which stands for the current moment; the closing brace is taken
        // further down.
        text_.take();
        const ClockReading now = updateDateTime();
        moment = {now.date, now.time};
    } else {
        // A colon in second or third place, as in "7:30" or "17:30", means that no date precedes
        // the time; the date then stays empty.
        const bool timeOnly = text_.peek(1) == ':' || text_.peek(2) == ':';
        const auto date = timeOnly ? moment.date : readDate();
        if (!date) return std::nullopt;
        moment.date = *date;
        const bool tooLate = item_->type == ItemType::ShortDate && date->year > kLastShortDateYear;
        // The widening has to happen before the next condition, which reads a time when the item,
        // perhaps just widened to `DateTime`, holds one.
        if (tooLate && !widenTo(timeFollows() ? ItemType::DateTime : ItemType::Date)) return refuse(kDateOutOfRange);
        if ((item_->holdsDateTime() || inBraces || timeOnly) && timeFollows()) {
            text_.skipBlanks();
            const auto time = readTime();
            if (!time) return std::nullopt;
            moment.time = *time;
        }
    }
    if (inBraces) text_.accept('}');
    if (item_->holdsDateTime()) return number::fromTimeStamp(toTimeStamp(moment));
    // The empty date is stored as 0 and never reaches `dateToCode`.
    return NumericValue(moment.date.year == 0 ? 0 : dateToCode(moment.date));
}

FieldInput ValueReader::readNumeric() {
    const bool isCalendar = item_->holdsDate() || item_->holdsDateTime() || item_->holdsPeriod();
    const char quote = TextCursor::isQuote(text_.peek()) ? text_.take() : '\0';
    if (quote != '\0') text_.skipBlanks();
    std::optional<NumericValue> value;
    // Quotes with nothing but blanks between them give the empty value, or zero where the item may
    // not be empty.
    if (quote != '\0' && text_.peek() == quote) {
        value = item_->mayBeEmpty ? NumericValue::empty() : NumericValue();
    } else if (isCalendar) {
        value = item_->holdsPeriod() ? readPeriod() : readMoment();
    } else {
        value = item_->isTimeOfDay() ? readTimeOfDay() : readNumber();
    }
    if (!value) return FieldInput::Bad;
    if (quote != '\0' && text_.skipBlanks() == quote) text_.take();

    // Something must separate the value from what follows, except in a value to compare with.
    // Testing this before the store leaves the field unchanged when the separator is wrong.
    const bool endsWell = atValueEnd() || text_.atOneOf(" ?") || isLenient();
    if (endsWell && storeFieldValue(*item_, *value, record_)) return FieldInput::Done;
    refuse(!endsWell ? kBadSeparator : isCalendar ? kDateOutOfRange : kNumberOutOfRange);
    return FieldInput::Bad;
}

// ---- Memos

/// A text in quotes over as many lines as it takes; a doubled quote stands for one.
std::optional<std::string> ValueReader::readQuotedLines() {
    const char quote = text_.take();
    if (!TextCursor::isQuote(quote)) return refuse(kBadSeparator);
    std::string value;
    for (;;) {
        value += text_.take(findOutsideTokens(text_.rest(), {&quote, 1}));
        if (text_.accept(quote)) {
            // A second quote directly behind the first belongs to the text: 'it''s' gives it's. A
            // single one ends it.
            if (!text_.accept(quote)) return value;
            value += quote;
            continue;
        }
        // The line ended inside the quotes, so the break becomes part of the text and reading goes
        // on in the next line.
        value += "\r\n";
        arguments_.takeRest();
        if (arguments_.source()) arguments_.refill();
        // The old cursor looks at the previous line. It is replaced before the refusal below, so
        // that `commitPosition` also computes with the current line in that case.
        text_ = TextCursor(arguments_.rest());
        if (!arguments_.source() || arguments_.atSourceEnd() || aborted()) return refuse(kBadSeparator);
    }
}

std::optional<std::string> ValueReader::readMemoFile(std::string_view name) const {
    std::optional<std::string> content;
    if (FileBlock file; item_->type != ItemType::Memo) {
        content = readWholeFile(name);
    } else if (files::openText(file, name)) {
        content = files::readConverted(file, file.textStart(), file.end() - file.textStart());
    }
    // After an abort the missing content is returned without a message.
    return content || aborted() ? content : refuse(kNoSuchFile);
}

FieldInput ValueReader::readMemo() {
    constexpr int kEditorTitle = 240;

    // Starts as an empty text and not as no value, so an empty line stores an empty memo.
    std::optional<std::string> value = "";
    bool edits = false;
    if (runState().policy.answers.memosAsQuotedLines) {
        value = readQuotedLines();
    } else if (item_->holdsText() && text_.accept('\t')) {
        // A tab opens the present content in the editor; anything else is a file name that takes
        // the whole rest of the line, including a terminator.
        value = fetchFieldText(*item_, record_.bytes);
        edits = true;
    } else if (!text_.atEnd()) {
        value = readMemoFile(trim(text_.take(text_.rest().size())));
        edits = item_->type == ItemType::Memo;
    }
    if (!value) return FieldInput::Bad;
    if (edits) {
        const std::string title =
            msgTextPadded(kEditorTitle + runState().policy.display.programEditorTitle) + item_->name;
        value = options_.editMemo ? options_.editMemo(title, std::move(*value)) : std::nullopt;
    }
    // A failed read has already returned `Bad`, so no value here means that the editor was
    // cancelled or is absent, and the field is left alone.
    return !value || storeFieldText(*item_, *value, record_) ? FieldInput::EndsLine : FieldInput::Bad;
}

FieldInput ValueReader::read() {
    if (aborted() || arguments_.exhausted()) return FieldInput::Done;
    // Runs on each return below, also after `Bad`, so the caller can go on with the next value.
    // Blanks are skipped just when a terminator follows them, hence the look ahead on a copy; a
    // blank terminator is taken once.
    const OnExit advance([&] {
        if (options_.terminator != ' ' && TextCursor(text_).skipBlanks() == options_.terminator) text_.skipBlanks();
        text_.accept(options_.terminator);
        commitPosition();
    });
    // Tabs are not skipped, because a leading tab has a meaning for memos.
    text_.takeWhile([](char c) { return c == ' ' || c == '\0'; });
    if (options_.atSignKeeps && item_->display.picture.isRecordItem() && text_.accept('@')) return FieldInput::EndsLine;
    if (options_.keepMark != '\0' && text_.accept(options_.keepMark)) return FieldInput::Done;

    if (item_->type == ItemType::Computed || (item_->type >= ItemType::Opaque && !item_->holdsText()))
        return FieldInput::Done;
    // Comes before the text test because an outside item can hold text too and would otherwise be
    // read as a plain text.
    if (item_->isOutside()) return readMemo();
    if (item_->holdsText()) return readText();
    // A code list accepts the code itself, "?" or nothing as a number; anything else is looked up
    // as a name.
    const bool isCode = TextCursor::isDigit(text_.peek()) || text_.peek() == '?' || atValueEnd();
    return item_->type == ItemType::CodeList && !isCode ? readListedText() : readNumeric();
}

}  // namespace

FieldInput parseNumberOrDate(const ItemDescriptor& item, ArgumentScanner& arguments, RecordRef record,
                             const FieldInputOptions& options) {
    return ValueReader(item, arguments, record, options).read();
}

FieldInput parseFieldValue(const ItemDescriptor& item, std::string_view text, RecordRef record,
                           const FieldInputOptions& options) {
    // The scanner lives for this call, so the position reached is dropped and the caller learns
    // just the result.
    ArgumentScanner arguments(text);
    return parseNumberOrDate(item, arguments, record, options);
}

}  // namespace tuvak::inline tables
