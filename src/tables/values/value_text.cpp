/*
 * Turns field values into the text that is displayed, laid out by the item's width code, type and
 * decimals. `formatFieldText` fetches a field, cuts texts itself and passes other values to
 * `formatItemValue`, which chooses between stamp, date, period, value list entry and number, in
 * that order. The width code is split into a `Shape` that travels through the helpers; its class
 * can override what the item's type suggests. Settings, output options and the run's display
 * policy are read at the time of the call, so the same value can show differently after they
 * change.
 */
#include "tables/values/value_text.h"

#include <algorithm>

#include "interp/date_input.h"
#include "interp/output_options.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

/// What the class of a width code asks for.
enum class Look { Plain, Zoned, BlankZero, Grouped, BlankZeroGrouped, AsDate, AsPeriod, Minutes = 33 };

// The sign of the width stays in `code`, because `dateText` and `stampText` still need it;
// `width()` gives the size alone.
struct Shape {
    WidthCode code;

    // A modifier without a name in `Look` is kept as it is and simply equals none of the classes
    // tested for.
    Look look() const { return static_cast<Look>(code.modifier); }
    int width() const { return std::abs(code.width); }
    bool blanksZero() const { return look() == Look::BlankZero || look() == Look::BlankZeroGrouped; }
    /// For a date with time the class that groups digits means the time alone.
    bool timeOnly() const { return look() == Look::Grouped; }
};

Shape shapeOf(const ItemDescriptor& item) {
    return {splitWidthCode(item.display.widthCode, static_cast<int>(item.type))};
}

// Callers subtract a text's size from the width without checking, so a negative count has to give
// an empty string.
std::string blanks(int count) { return std::string(std::max(count, 0), ' '); }
std::string twoDigits(int number) { return intToDec(number, -2); }

// ---- Dates

/// The display forms of a date, which stand in place of its decimals.
enum class DateForm { Whole, Day, Month, Year, DayAndMonth, MonthAndYear };

struct FormWidths {
    int natural;
    int withCentury;
};
// Indexed by `DateForm`, so the rows must keep the order of its names. A whole date takes 8
// characters as "01.02.03" and 10 as "01.02.2003". Forms without a year have two equal widths, so
// they never count as having a century.
constexpr std::array<FormWidths, 6> kDateWidths{{{8, 10}, {2, 2}, {2, 2}, {2, 4}, {5, 5}, {5, 7}}};
constexpr FormWidths kWholeDate = kDateWidths[0];
/// From here on a width is three digits that name the parts in their order.
constexpr int kFirstOrderCode = 123;
// Stands for the value zero and prints as zeros, or as blanks when the shape asks for that.
constexpr Date kNoDate{0, 0, 0};

/// Pads a field down to one of the two widths of its form, and answers that width.
int padToForm(std::string& text, int width, FormWidths form) {
    // The old content of `text` is replaced by the leading blanks, and the caller appends the
    // date. For a whole date, width 12 gives two blanks and answers 10, while width 9 gives one
    // blank and answers 8. A width below the natural one is exceeded rather than obeyed.
    const int used = width >= form.withCentury ? form.withCentury : form.natural;
    text = blanks(width - used);
    return used;
}

/// A year of two digits is preceded by a mark that tells its century.
std::string separatedYear(int year, bool withCentury) {
    if (withCentury) return '.' + intToDec(year, -4);
    // Year 0 belongs to no century and gets a plain point.
    return (year == 0 ? '.' : yearSeparatorFor(year)) + twoDigits(year);
}

std::string orderedDate(const Date& date, int orderCode, std::uint16_t separator) {
    std::string text;
    for (const char part : std::to_string(orderCode)) {
        // Separators below the blank are control characters, zero among them, and give way to a
        // point.
        if (!text.empty()) text += separator < ' ' ? '.' : static_cast<char>(separator);
        switch (part) {
            case '1': text += twoDigits(date.day); break;
            case '2': text += twoDigits(date.month); break;
            case '3': text += intToDec(date.year, -4); break;
            // Codes 4 and 5 leave out leading zeros: 1 February 2003 with order code 453 and a
            // slash is "1/2/2003", with 123 it is "01/02/2003".
            case '4': text += std::to_string(date.day); break;
            case '5': text += std::to_string(date.month); break;
            case '6': text += twoDigits(date.year); break;
        }
    }
    return text;
}

std::string dateText(const Date& date, Shape shape, int formNumber, std::uint16_t separator) {
    std::string text;
    // Such a width is no size but an order code, so neither padding nor the form number applies.
    if (shape.width() >= kFirstOrderCode) {
        text = orderedDate(date, shape.width(), separator);
    } else {
        // Numbers beyond the table fall back to day and month, which also keeps the index below in
        // range.
        const auto form =
            formNumber < std::ssize(kDateWidths) ? static_cast<DateForm>(formNumber) : DateForm::DayAndMonth;
        const FormWidths widths = kDateWidths[static_cast<std::size_t>(form)];
        // Without a width the language setting decides whether the century shows; otherwise the
        // natural width is used.
        const int width = shape.width() == 0 && settings().language.fullDate ? widths.withCentury : shape.width();
        // This call also puts the leading blanks into `text`, so it must come before the parts are
        // appended.
        const bool withCentury = padToForm(text, width, widths) > widths.natural;
        // A negative width code changes only how the day is filled up to two characters; the month
        // stays as it is.
        const std::string day = intToDec(date.day, shape.code.width < 0 ? 2 : -2);
        const std::string month = twoDigits(date.month);
        switch (form) {
            case DateForm::Whole: text += day + '.' + month + separatedYear(date.year, withCentury); break;
            case DateForm::Day: text += day; break;
            case DateForm::Month: text += month; break;
            case DateForm::Year: text += intToDec(date.year, withCentury ? -4 : -2); break;
            case DateForm::DayAndMonth: text += day + '.' + month; break;
            case DateForm::MonthAndYear: text += month + separatedYear(date.year, withCentury); break;
        }
    }
    // Blanks of the same length keep the columns behind the field in place.
    return date == kNoDate && shape.blanksZero() ? blanks(static_cast<int>(text.size())) : text;
}

std::string timeText(const TimeOfDay& time, int width) {
    constexpr int kHourWidth = 2;
    constexpr int kMinuteWidth = 5;
    constexpr int kSecondWidth = 8;
    std::string text = twoDigits(time.hour) + ':' + twoDigits(time.minute) + ':' + twoDigits(time.second) + '.' +
                       std::to_string(time.tenths);
    // Only these widths end at a whole part: 2 gives "04", 5 gives "04:05" and 8 gives "04:05:09".
    // Any other width keeps all ten characters, tenths included, with blanks behind them if it is
    // larger.
    const bool isCut = width == kHourWidth || width == kMinuteWidth || width == kSecondWidth;
    text.resize(isCut ? width : std::max(width, static_cast<int>(text.size())), ' ');
    return text;
}

std::string stampText(const TimeStamp& stamp, Shape shape, int formNumber, std::uint16_t separator) {
    constexpr int kWholeStampWidth = 21;

    const bool isEmpty = stamp == TimeStamp();
    const DateTime moment = fromTimeStamp(stamp);
    // The conversion's own date for an empty stamp is not used, so that it shows as zeros and can
    // be blanked like any other missing date.
    const Date date = isEmpty ? kNoDate : moment.date;
    if (shape.timeOnly()) return timeText(moment.time, shape.width());
    const int width = shape.width() == 0 ? kWholeStampWidth : shape.width();
    // Up to 10 characters there is room for a date only, and from 123 on the width is an order
    // code.
    if (width <= kWholeDate.withCentury || width >= kFirstOrderCode)
        return dateText(date, shape, formNumber, separator);

    // The date part always gets its full 10 characters here, and the sign is kept for the day.
    // Width 16 leaves 16 - 10 - 1 = 5 for the time, as in "01.02.2003 04:05".
    shape.code.width = shape.code.width < 0 ? -kWholeDate.withCentury : kWholeDate.withCentury;
    const std::string text =
        dateText(date, shape, 0, separator) + ' ' + timeText(moment.time, width - kWholeDate.withCentury - 1);
    // `dateText` has blanked only the date, so the time has to be blanked here.
    return isEmpty && shape.blanksZero() ? blanks(static_cast<int>(text.size())) : text;
}

/// An empty period shows as the first one of the item's count.
std::string periodText(int period, Shape shape, int formNumber, ItemType type) {
    // These numbers differ from those of `DateForm`: 1 is the month here but the day there. Any
    // number other than 1 and 2 shows the whole period.
    enum class PeriodForm { Whole, Month, Year };
    constexpr int kFirstWideYear = 1900;

    const Date date = period == 0 && type == ItemType::Period ? Date{kFirstWideYear} : dateFromPeriod(period);
    std::string text;
    switch (static_cast<PeriodForm>(formNumber)) {
        case PeriodForm::Month: text = blanks(shape.width() - 2) + twoDigits(date.month); break;
        case PeriodForm::Year:
            text = blanks(shape.width() - 4) + intToDec(date.year, shape.width() < 4 ? -2 : -4);
            break;
        default: {
            const FormWidths widths = kDateWidths[static_cast<std::size_t>(DateForm::MonthAndYear)];
            const bool withCentury = padToForm(text, shape.width(), widths) > widths.natural;
            std::string year = separatedYear(date.year, withCentury);
            // The year shown for an empty period is only a placeholder, so its century mark is
            // replaced by a point.
            if (period == 0) year.front() = '.';
            text += twoDigits(date.month) + year;
        }
    }
    return period == 0 && shape.blanksZero() ? blanks(static_cast<int>(text.size())) : text;
}

// ---- Numbers

std::string numberText(const NumericValue& value, const NumberLayout& layout, char point) {
    const NumericValue scaled = value.isEmpty() ? NumericValue() : number::withDecimals(value, layout.decimals);
    std::string text = formatDigitField(number::writeDigits(scaled), scaled.isNegative(), layout);
    // Has to happen before the grouping, or a thousands separator that is itself a point would be
    // replaced as well.
    std::ranges::replace(text, '.', point);
    if (layout.grouped) {
        // Only the blanks between digits part thousands.
        for (std::size_t at = text.find_first_of("123456789"); at < text.find_last_not_of(' '); ++at) {
            // Blanks before the first digit from 1 to 9 are padding and stay. If there is no such
            // digit, the search gives `npos` and the loop does not run.
            if (text[at] == ' ') text[at] = outputOptions().thousandsSeparator;
        }
    }
    return text;
}

std::string hoursAndMinutes(std::int64_t minutes, Shape shape) {
    constexpr int kMinuteDigits = 2;
    // Hours and minutes are packed into one number with two decimals, whose point then becomes the
    // colon: 245 minutes give 405, that is 4.05, shown as 4:05. Division and remainder both take
    // the sign of the minutes, so -90 gives -130.
    const NumericValue digits(minutes / kMinutesPerHour * kPowersOfTen[kMinuteDigits] + minutes % kMinutesPerHour,
                              kMinuteDigits);
    NumberLayout layout = numberLayoutOf(shape.code, kMinuteDigits);
    layout.width = std::max(layout.width, 1);  // without a width the zeros of the minutes would be dropped
    return numberText(digits, layout, ':');
}

/// Outside the grid a row of digits is shown as it is stored: with its leading zeros and without a point.
std::string digitRow(const ItemDescriptor& item, const NumericValue& value, int width) {
    std::string digits = number::writeDigits(number::withDecimals(value, item.decimals));
    // Zeros fill the row up to the item's length: 4711 in an item of length 6 is "004711", and
    // width 8 adds two blanks in front.
    digits.insert(0, std::max(item.length - static_cast<int>(digits.size()), 0), '0');
    return blanks(width - static_cast<int>(digits.size())) + digits;
}

std::string plainValueText(const ItemDescriptor& item, const NumericValue& value, Shape shape) {
    constexpr int kTimeOfDayDigits = 4;

    const NumberSettings& numbers = settings().numbers;
    // Without this setting an empty value goes on and is shown as zero by `numberText`.
    if (value.isEmpty() && numbers.emptyValues) return blanks(shape.width());
    if (item.isTimeOfDay() || value.tag() == kMinutesTag) {
        // Four digits such as 1230 need five characters as "12:30".
        if (shape.code.width == kTimeOfDayDigits) ++shape.code.width;  // for the colon
        return hoursAndMinutes(number::toInt64(value), shape);
    }
    // Here the value counts hours, unlike the minutes above: 1.5 becomes 90 and shows as 1:30.
    if (shape.look() == Look::Minutes) {
        return hoursAndMinutes(
            number::toInt64(number::withDecimals(number::multiply(value, NumericValue(kMinutesPerHour)), 0)), shape);
    }
    if (item.type == ItemType::Digits && shape.look() == Look::Plain && !runState().policy.display.digitsAsNumbers) {
        return digitRow(item, value, shape.width());
    }
    return numberText(value, numberLayoutOf(shape.code, item.decimals), numbers.decimalPoint);
}

// ---- Texts

std::string cutText(std::string text, int width) {
    // The width counts characters while `resize` counts bytes, hence the conversion. A width of 0
    // cuts nothing, but trailing blanks go in either case.
    if (width > 0) text.resize(characterOffset(text, width));
    text.resize(trimRight(text).size());
    return text;
}

/// With "asterisk" on, bytes that were never written show.
std::string starredText(const ItemDescriptor& item, RecordView record) {
    std::string text = fetchFieldText(item, record);
    const RecordView stored = fieldBytes(item, record);
    // Text and stored bytes are compared position by position from the start of the field, so this
    // must run before a slice is taken.
    for (std::size_t i = 0; i < std::min(stored.size(), text.size()); ++i) {
        if (stored[i] == 0) text[i] = '*';
    }
    return text;
}

/// Such an item names a picture, and only the editors show the name when the item asks for the picture alone.
[[nodiscard]] bool showsOnlyPicture(const ItemDescriptor& item) {
    return item.type == ItemType::PictureName && item.subtype.isVariant() &&
           !runState().policy.display.showsPictureNames;
}

}  // namespace

int displayWidthOf(const ItemDescriptor& item) {
    const Shape shape = shapeOf(item);
    if (!item.holdsDate() || shape.width() < kFirstOrderCode) return shape.width();
    // An order code says nothing about the size, so a sample date is measured. The last month and
    // the highest day have two digits, which gives the parts without leading zeros their greatest
    // width; order code 453 needs 10.
    return static_cast<int>(orderedDate({kFirstDateYear, kMonthsPerYear, kCodesPerMonth}, shape.width(), '.').size());
}

std::string formatItemValue(const ItemDescriptor& item, const NumericValue& value) {
    const Shape shape = shapeOf(item);
    const bool isCalendarItem = item.holdsDate() || item.holdsPeriod() || item.holdsDateTime();
    // Calendar items have no decimals, and the field holds their display form instead.
    const int form = isCalendarItem ? item.decimals : 0;
    // A date item, or a class that asks for a date, shows only the date of a stamp and goes to the
    // next case.
    if (value.isDateTime() && !item.holdsDate() && shape.look() != Look::AsDate) {
        return stampText(number::toTimeStamp(value), shape, form, item.display.separator);
    }
    if (item.holdsDate() || item.holdsDateTime() || shape.look() == Look::AsDate) {
        // A date-time keeps its tag, from which its date is read; any other value counts by its whole part.
        const NumericValue whole = value.isDateTime() ? value : number::withDecimals(value, 0);
        const Date date = value.isZero() ? kNoDate : dateFromCode(number::toDateCode(whole));
        return dateText(date, shape, form, item.display.separator);
    }
    if (item.holdsPeriod() || shape.look() == Look::AsPeriod) {
        return periodText(number::toInt(number::withDecimals(value, 0)), shape, form, item.type);
    }
    // A code that is not in the list falls through and shows as a number.
    if (const auto* entry = item.values ? item.values->find(number::toInt(value)) : nullptr) {
        std::string text = encodeTextCodePage(trimRight(entry->text), codePageOf(item.codePage), internalCodePage());
        if (shape.width() > 0) text.resize(shape.width(), ' ');
        return text;
    }
    return plainValueText(item, value, shape);
}

std::string formatFieldText(const ItemDescriptor& item, RecordView record) { return formatFieldText(item, record, {}); }

std::string formatFieldText(const ItemDescriptor& item, RecordView record, const CharacterSlice& slice) {
    if (item.isOutside())
        return item.holdsText() && item.subtype.isPlain() ? fetchFieldText(item, record) : std::string();
    if (item.type == ItemType::None || (item.type >= ItemType::Opaque && !item.holdsText()) || showsOnlyPicture(item))
        return {};
    // The slice has no effect from here on for anything but texts.
    if (!item.holdsText()) return formatItemValue(item, fetchFieldValue(item, record));
    const int width = shapeOf(item).width();
    const bool starred = settings().tables.asterisk && width > 0 && item.type == ItemType::Text;
    std::string text = starred ? starredText(item, record) : fetchFieldText(item, record);
    // The skipped characters go first, so `kept` counts from what remains: skipping 2 and keeping
    // 3 of "ABCDEF" gives "CDE", which width 2 then cuts to "CD". Negative counts act as 0;
    // without `kept` the whole rest stays.
    text.erase(0, characterOffset(text, static_cast<std::size_t>(std::max(slice.skipped, 0))));
    if (slice.kept) text.resize(characterOffset(text, static_cast<std::size_t>(std::max(*slice.kept, 0))));
    return cutText(std::move(text), width);
}

}  // namespace tuvak::inline tables
