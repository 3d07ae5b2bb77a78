/*
 * Reads, writes and compares a field or a part of it: some characters, some digits, or one
 * component of a date or period. `parseSubrangeSpec` turns the written form into a `Subrange`,
 * which `within` fits to the length of an actual text. Reading fetches the whole value and cuts or
 * selects from it; writing a part also fetches the whole, puts the new part over it and stores
 * everything back. The functions at the end take dates and times apart by selector number.
 */
#include "tables/query/fields/field_part.h"

#include <algorithm>

#include "runtime/code_page.h"
#include "runtime/number_text.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

// `FieldPart::selector` holds these numbers, so their order is fixed: `kMonthCount` comes to 5, as
// `kLastDateSelector` says, and the time selectors run from 6 to 12, `kLastDateTimeSelector`.
enum DateSelector { kDay = 1, kMonth, kYear, kDayOfYear, kMonthCount };
enum TimeSelector { kDayCount = 6, kTenthsOfDay, kHour, kMinute, kTenthsOfMinute, kMinuteOfDay, kTenthsOfHour };
constexpr int kPeriodMonth = 1;
/// Of a computed text that states no width.
constexpr int kComputedTextWidth = 255;

/// A bound in brackets: a position from 1, or "*" and "*-n" as -1 and -1 - n.
std::optional<int> readBound(AnswerCursor& cursor) {
    if (!cursor.accept('*')) return cursor.readCount();
    if (!cursor.accept('-')) return -1;
    const std::optional<int> back = cursor.readCount();
    return back ? std::optional(-1 - *back) : std::nullopt;
}

// Turns bounds that count from 1 into a start from 0 and a length. "[2:4]" gives {1, 3}, "[*-2:*]"
// has the bounds -3 and -1 and gives {-3, 0}, and "[2:*-1]" gives {1, -1}.
std::optional<Subrange> readBracketRange(AnswerCursor& cursor) {
    const std::optional<int> from = readBound(cursor);
    if (!from || *from == 0 || !cursor.accept(':')) return std::nullopt;
    const std::optional<int> to = readBound(cursor);
    if (!to || !cursor.accept(']')) return std::nullopt;
    // A start counted from the end needs an end counted the same way, as the two cannot be put in
    // order before the text's length is known.
    if (*from < 0) return *to < 0 && *from <= *to ? std::optional(Subrange{*from, *to + 1}) : std::nullopt;
    if (*to <= 0) return Subrange{*from - 1, std::min(*to + 1, 0)};
    return *from <= *to ? std::optional(Subrange{*from - 1, *to - *from + 1}) : std::nullopt;
}

// Looks for the digit before it takes the colon, so that a ":" with something else behind it stays
// unread.
std::optional<int> readColonNumber(AnswerCursor& cursor) {
    return isDecimalDigit(cursor.peek(1)) && cursor.accept(':') ? cursor.readCount() : std::nullopt;
}

template <typename Text>
Text cut(const Text& text, const Subrange& range) {
    const Subrange part = range.within(static_cast<int>(text.size()));
    return text.substr(part.start, part.length);
}

/// Writes over a part of a text, lengthening the text when the part lies behind its end.
template <typename Text>
void overwrite(Text& whole, const Subrange& range, Text text) {
    // With "ab", the range {3, 2} and the text "xyz", the whole grows to five characters, the text
    // is cut to "xy", and "ab xy" results.
    if (range.start >= 0 && std::ssize(whole) < range.start + range.length)
        whole.resize(range.start + range.length, ' ');
    const Subrange part = range.within(static_cast<int>(whole.size()));
    text.resize(part.length, ' ');
    whole.replace(part.start, part.length, text);
}

// Leading zeros tie each position of a range to the same digit whatever the value: 42 in an item
// of length 5 becomes "00042".
std::string allDigits(const ItemDescriptor& item, const NumericValue& value) {
    std::string digits = number::writeDigits(value);
    if (std::ssize(digits) < item.length) digits.insert(0, item.length - digits.size(), '0');
    return digits;
}

}  // namespace

// Clamping keeps 0 <= start <= start + length <= size, which `substr` and `replace` rely on. For
// {-3, -1} and a size of 10 the start becomes 7 and the end 9, so the result is {7, 2}.
Subrange Subrange::within(int size) const {
    const int first = std::clamp(start < 0 ? size + start : start, 0, size);
    const int end = std::clamp(length > 0 ? first + length : size + length, first, size);
    return {first, end - first};
}

std::optional<Subrange> parseSubrangeSpec(ArgumentScanner& arguments) {
    AnswerCursor cursor(arguments);
    if (cursor.accept('[')) return readBracketRange(cursor);
    const std::optional<int> first = readColonNumber(cursor);
    if (!first) return Subrange{};
    const std::optional<int> second = readColonNumber(cursor);
    return second ? Subrange{*first, *second} : Subrange{0, *first};
}

int FieldPart::capacity() const {
    int whole = item.type == ItemType::Digits ? item.length : item.textCapacity();
    if (item.type == ItemType::Computed)
        whole = item.display.widthCode == 0 ? kComputedTextWidth : std::abs(item.display.widthCode);
    return range.within(whole).length;
}

std::string FieldPart::text(RecordView record) const {
    if (range.isWhole()) return fetchFieldText(item, record);
    // Cut before the conversion, so that positions count 16-bit units and not bytes of the
    // internal code page.
    if (item.type == ItemType::WideText)
        return utf16ToText(cut(utf16FromBytes(textOf(fieldBytes(item, record))), range));
    if (item.type == ItemType::Digits) return cut(allDigits(item, fetchFieldValue(item, record)), range);
    return cut(fetchFieldText(item, record), range);
}

NumericValue FieldPart::number(RecordView record) const {
    if (!range.isWhole()) return number::fromText(text(record)).value_or(NumericValue());
    return selector == 0 ? fetchFieldValue(item, record) : select(fetchFieldValue(item, record));
}

NumericValue FieldPart::select(const NumericValue& value) const {
    if (selector == 0) return value;
    if (item.holdsDateTime()) return NumericValue(dateTimePart(number::toTimeStamp(value), selector));
    if (item.holdsDate()) return NumericValue(datePart(number::toDateCode(value), selector));
    const int period = number::toInt(value);
    // Unlike the parts of a date, those of a period get no 1 added.
    return NumericValue(selector == kPeriodMonth ? period % kMonthsPerYear : period / kMonthsPerYear);
}

bool FieldPart::storeText(std::string_view text, RecordRef record) const {
    if (range.isWhole()) return storeFieldText(item, text, record);
    if (item.type == ItemType::WideText) {
        std::u16string whole = utf16FromBytes(textOf(fieldBytes(item, record.bytes)));
        overwrite(whole, range, textToUtf16(text));
        storeFieldBytes(item, viewOf(utf16ToBytes(whole)), record);
        return true;
    }
    if (item.type == ItemType::Digits) return storeNumber(number::fromText(text).value_or(NumericValue()), record);
    std::string whole = fetchFieldText(item, record.bytes);
    overwrite(whole, range, std::string(text));
    return storeFieldText(item, whole, record);
}

// A part is padded on the left to its full width, because `overwrite` would fill up with blanks on
// the right. Storing 7 in the range {1, 2} of a five-digit item that holds 42 makes the part "07"
// and turns "00042" into "00742". A number too long for the range is refused before anything is
// stored.
bool FieldPart::storeNumber(const NumericValue& value, RecordRef record) const {
    if (range.isWhole()) return storeFieldValue(item, value, record);
    const bool digits = item.type == ItemType::Digits;
    const std::size_t width = range.length > 0 ? range.length : capacity();
    std::string part = digits ? number::writeDigits(number::withDecimals(value, 0)) : number::toText(value);
    if (part.size() > width || (digits && value.isNegative())) return false;
    part.insert(0, width - part.size(), digits ? '0' : ' ');
    if (!digits) return storeText(part, record);

    std::string whole = allDigits(item, fetchFieldValue(item, record.bytes));
    overwrite(whole, range, part);
    const std::optional<NumericValue> changed = number::fromDigits(whole, false, item.decimals);
    return changed && storeFieldValue(item, *changed, record);
}

// Offsets are compared with the shift added, so that the same place in a joined record matches.
// Comparing capacities instead of lengths makes {0, 0} and {0, 5} of a five-character text equal.
bool FieldPart::sameAs(const FieldPart& other) const {
    const auto place = [](const ItemDescriptor& of) {
        return std::tuple(of.type, of.offset + of.shift, of.bitPosition, of.length, of.id(), of.place.occurrence,
                          of.formula.compiled.get());
    };
    return place(item) == place(other.item) && selector == other.selector && range.start == other.range.start &&
           capacity() == other.capacity();
}

int valueDecimals(const ItemDescriptor& item) {
    return lastSelectorOf(item) > 0 || item.isBitField() || item.holdsText() ? 0 : item.decimals;
}

int elementIndexOf(const ItemDescriptor& array, const ItemDescriptor& element) {
    for (int index = 1; index <= array.arrayCount; ++index) {
        const ItemDescriptor candidate = itemElement(array, index);
        const auto place = [](const ItemDescriptor& of) {
            return std::tuple(of.offset, of.bitPosition, of.place.occurrence);
        };
        if (place(candidate) == place(element)) return index;
    }
    return 0;
}

int lastSelectorOf(const ItemDescriptor& item) {
    if (item.holdsDateTime()) return kLastDateTimeSelector;
    if (item.holdsDate()) return kLastDateSelector;
    return item.holdsPeriod() ? kLastPeriodSelector : 0;
}

int datePart(int dateCode, int selector) {
    // Code 0 is the empty date; without this test it would read as day 1 of month 1.
    if (dateCode == 0 && selector >= kDay && selector <= kMonthCount) return 0;
    switch (selector) {
        // A date code is year * kCodesPerYear + month * kCodesPerMonth + day, each from 0. With 2,
        // 3 and 4 for these, the parts are year 3, month 4 and day 5.
        case kDay: return dateCode % kCodesPerMonth + 1;
        case kMonth: return dateCode % kCodesPerYear / kCodesPerMonth + 1;
        case kYear: return dateCode / kCodesPerYear + 1;
        case kDayOfYear: return dateCode % kCodesPerYear + 1;
        case kMonthCount: return dateCode / kCodesPerMonth + 1;
        default: return dateCode + 1;
    }
}

int dateTimePart(const TimeStamp& stamp, int selector) {
    // An `hourOfYear` of 50 is day 2 and hour 2 when counted from 0, so the day and hour selectors
    // both give 3.
    const int day = stamp.hourOfYear / kHoursPerDay;
    const int hour = stamp.hourOfYear % kHoursPerDay;
    const int minute = stamp.tenthsOfHour / kTenthsPerMinute;
    switch (selector) {
        case kDay: return day % kCodesPerMonth + 1;
        case kMonth: return day / kCodesPerMonth + 1;
        case kYear: return stamp.year + 1;
        case kDayOfYear: return day + 1;
        case kMonthCount: return stamp.year * kMonthsPerYear + day / kCodesPerMonth + 1;
        case kDayCount: return stamp.year * kCodesPerYear + day + 1;
        case kTenthsOfDay: return hour * kTenthsPerHour + stamp.tenthsOfHour + 1;
        case kHour: return hour + 1;
        case kMinute: return minute + 1;
        case kTenthsOfMinute: return stamp.tenthsOfHour % kTenthsPerMinute + 1;
        case kMinuteOfDay: return hour * kMinutesPerHour + minute + 1;
        case kTenthsOfHour: return stamp.tenthsOfHour + 1;
        default: return selector + 1;
    }
}

}  // namespace tuvak::inline tables
