/*
 * Turns what an ODBC driver delivers into the program's own records: column descriptions become a
 * record definition, and fetched cells become field values. The definition grows column by column,
 * because each new name is checked against the items already in it. A cell that arrives as an
 * integer or a moment is stored directly where the item suits it; otherwise it is written out as
 * text and passed through the same function again. Text is converted to the internal code page in
 * both halves.
 */
#include "tables/odbc/odbc_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/cipher.h"
#include "runtime/dates.h"
#include "runtime/files/file_errors.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "tables/format/item_types.h"
#include "tables/format/text_cursor.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

constexpr int kLongestText = 2047;
constexpr int kMostDecimals = 16;

// A source without a code page does not count as wide: its cells are narrowed to one byte per
// character when they are stored.
bool isWide(const OdbcReference& reference) { return reference.codePage == CodePage::Utf8; }

/// A column whose length is unknown, or too much for an item, becomes a memo.
ItemSpecification textItem(std::size_t length, const OdbcReference& reference) {
    if (length == 0 || length > kLongestText) return {.code = "tx"};
    return {.code = isWide(reference) ? "ut" : "re", .length = static_cast<int>(length)};
}

// The digits a number can hold are shared between its two sides: if the limbs give 16 digits, 2
// decimals leave a length of 14.
ItemSpecification numberItem(int decimals) {
    decimals = std::clamp(decimals, 0, kMostDecimals);
    return {.code = "dd", .length = numberFormat().limbCount * kDigitsPerLimb - decimals, .decimals = decimals};
}

std::optional<ItemDescriptor> itemOfColumn(const OdbcColumn& column, const OdbcReference& reference) {
    using enum OdbcColumn::Kind;
    constexpr int kUsualDecimals = 2;
    constexpr int kWideDate = 10;

    switch (column.kind) {
        case Text: return describeItem(textItem(column.size, reference));
        // The column's own size is not used here; the item gets the greatest text length.
        case Bytes: return describeItem(textItem(kLongestText, reference));
        case LongText: return describeItem({.code = "tx"});
        case LongBytes: return describeItem({.code = "so"});
        case Bit: return describeItem({.code = "cc", .length = 1});
        case UnsignedByte: return describeItem({.code = "cc", .length = UINT8_MAX});
        case UnsignedWord: return describeItem({.code = "cc", .length = UINT16_MAX});
        case Whole: return describeItem(numberItem(0));
        // A scale of 0 or less says nothing useful about the decimals, so two are assumed.
        case Numeric: return describeItem(numberItem(column.scale > 0 ? column.scale : kUsualDecimals));
        // Asks for at least two decimals per limb; `numberItem` caps the result.
        case Fractional: return describeItem(numberItem(std::max(column.scale, 2 * numberFormat().limbCount)));
        case Date: return describeItem({.code = "nd", .length = kWideDate});
        case Timestamp: return describeItem({.code = "dt"});
        case FixedBytes: {
            // Each byte takes two digits, so 16 bytes give 32. An unknown size of 0 counts as one
            // byte, and 1023 bytes are the most, which keeps the digits at 2046.
            const int digits = 2 * static_cast<int>(std::clamp<std::size_t>(column.size, 1, kLongestText / 2));
            return ItemDescriptor{.type = ItemType::Digits,
                                  .length = digits,
                                  .display = {.widthCode = static_cast<std::int16_t>(digits)}};
        }
        // Leaves the switch for the report below, which names the SQL type and the column.
        case Unsupported: break;
    }
    reportFileErrorByName(
        std::to_string(column.sqlType) + ' ' + sourceTextToInternal(column.name, reference).substr(0, kItemNameWidth),
        Error::OdbcUnknownType);
    return std::nullopt;
}

/// A name that programs can write and that no earlier item has.
std::string itemNameOf(const OdbcColumn& column, const OdbcReference& reference, const RelationDefinition& definition) {
    std::string name = toLowerCz(sourceTextToInternal(column.name, reference).substr(0, kItemNameWidth));
    for (char& c : name) c = isLetter(c) || TextCursor::isDigit(c) ? c : '_';
    // One character shorter than the limit, so that an ending fits. Each attempt starts from this
    // stem, and endings do not pile up.
    const std::string stem = name.substr(0, kItemNameWidth - 1);
    // The endings are "_", then "a" to "z", then numbers from 27 on. Three columns called "name"
    // become "name", "name_" and "namea"; an empty name becomes "_".
    for (int attempt = 0; name.empty() || name == kDeletionMarkName || definition.findItem(name); ++attempt) {
        const std::string ending = attempt == 0               ? "_"
                                   : attempt <= 'z' - 'a' + 1 ? std::string(1, static_cast<char>('a' + attempt - 1))
                                                              : std::to_string(attempt);
        name = stem.substr(0, kItemNameWidth - ending.size()) + ending;
    }
    return name;
}

std::optional<NumericValue> numberOf(std::string_view text, int decimals) {
    // The cheap and exact readings come first. Only a text that both refuse goes through a double,
    // where digits can be lost.
    if (const auto plain = plainDecimal(text)) return plain;
    if (const auto exact = number::fromText(text)) return exact;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The more decimals the item keeps, the fewer places are left in front of the point, so the
    // limit shrinks by a power of ten for each.
    const double limit = std::pow(10.0, kMaxPowerOfTen - decimals);
    // The comparison is negated so that a NaN, which compares false with everything, is refused
    // along with values that are too large.
    if (error != std::errc() || !(std::abs(value) < limit)) return std::nullopt;
    return number::fromDouble(value, decimals);
}

[[nodiscard]] bool isHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

void narrowUtf8(std::string_view utf8, std::string& narrow) {
    constexpr unsigned char kFirstPairLead = 0xC2;
    constexpr unsigned char kFirstTripleLead = 0xE0;
    constexpr unsigned kTrailMask = 0xC0;
    constexpr unsigned kTrailMark = 0x80;
    const CodePage page = internalCodePage();
    const auto isTrail = [](char c) { return (static_cast<unsigned char>(c) & kTrailMask) == kTrailMark; };
    // Clearing first means the old content of `narrow` is replaced, not extended.
    narrow.clear();
    narrow.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < kTrailMark) {
            // Control characters, line ends among them, become blanks.
            narrow += lead < ' ' ? ' ' : static_cast<char>(lead);
            ++at;
        } else if (lead >= kFirstPairLead && lead < kFirstTripleLead && at + 1 < utf8.size() && isTrail(utf8[at + 1])) {
            // A letter of two bytes, the usual case beyond plain characters, is decoded here.
            const auto unit =
                static_cast<char16_t>((lead & 0x1F) << 6 | (static_cast<unsigned char>(utf8[at + 1]) & 0x3F));
            // For "č", the bytes C4 8D, `unit` is 4 << 6 | 0x0D = 0x10D. A character the page
            // lacks becomes a question mark, as does one that would land on a control character.
            const char byte = unicodeToNearestByte(unit, page).value_or('?');
            narrow += static_cast<unsigned char>(byte) < ' ' ? '?' : byte;
            at += 2;
        } else {
            // Takes the whole run up to the next plain character, so a longer sequence is not cut
            // apart. The lead byte is itself high, so the run is never empty and the loop
            // advances.
            const std::size_t end = std::ranges::find_if_not(utf8.substr(at), isHighByte) - utf8.begin();
            narrow += utf16ToCodePage(utf8ToUtf16(utf8.substr(at, end - at)), page);
            at = end;
        }
    }
}

namespace {

constexpr int kFirstFullYear = 200;
constexpr int kBaseYear = 1900;
constexpr int kLastYear = 9999;

/// A two- or three-digit year is one of the twentieth century. Nothing for a date that does not exist.
[[nodiscard]] bool isGoodDate(Date& date) {
    // Changes the caller's date: 95 becomes 1995 and 101 becomes 2001, while 0 and 200 stay as
    // they are and have to pass the range test below.
    if (date.year > 0 && date.year < kFirstFullYear) date.year += kBaseYear;
    return date.year >= kFirstDateYear && date.year <= kLastYear && isValidDate(date);
}

[[nodiscard]] bool isGoodTime(const TimeOfDay& time) {
    return time.hour < kHoursPerDay && time.minute < kMinutesPerHour && time.second < kSecondsPerMinute;
}

/// "yyyy-mm-dd hh:mm:ss.fff", or one of its halves. Nothing for a date that does not exist.
std::optional<DateTime> momentOf(std::string_view written) {
    TextCursor text(written);
    // Reads one number and drops the character behind it, whatever it is. At the end of the text
    // it gives 0, so a date alone gets midnight.
    const auto next = [&] {
        const int number = text.readCount().value_or(0);
        text.take();
        return number;
    };
    DateTime moment{.date = {.year = 0}};
    // A character that is not found counts as the largest position. A date alone therefore passes,
    // and a time alone fails and keeps year 0.
    if (written.find('-') < written.find(':')) {
        // The calls inside braces run from left to right, which puts year, month and day in the
        // order of the text.
        moment.date = {next(), next(), next()};
        if (!isGoodDate(moment.date)) return std::nullopt;
    }
    // The third call has also taken the point, so the next character is the first digit of the
    // fraction: "12:30:05.678" gives 6 tenths, and the rest is dropped.
    moment.time = {next(), next(), next(), TextCursor::isDigit(text.peek()) ? text.peek() - '0' : 0};
    return isGoodTime(moment.time) ? std::optional(moment) : std::nullopt;
}

std::optional<DateTime> momentOf(const OdbcMoment& given) {
    constexpr std::uint32_t kNanosecondsPerTenth = 100'000'000;
    // Only tenths of a second are kept: 678,000,000 nanoseconds give 6.
    DateTime moment{.date = {given.year, given.month, given.day},
                    .time = {given.hour, given.minute, given.second,
                             static_cast<int>(given.nanoseconds / kNanosecondsPerTenth % 10)}};
    return isGoodDate(moment.date) && isGoodTime(moment.time) ? std::optional(moment) : std::nullopt;
}

/// A moment that does not exist leaves the item empty.
void storeMoment(const ItemDescriptor& item, const std::optional<DateTime>& moment, Record& record) {
    if (moment) leaveToRunState(storeFieldValue(item, number::fromTimeStamp(toTimeStamp(*moment)), record));
}

/// "yyyy-mm-dd", with " hh:mm:ss" and the digits of a fraction of a second where there is a time.
std::string momentText(const OdbcMoment& moment) {
    constexpr int kFractionDigits = 9;
    const auto digits = [](int number, int width) {
        std::string text = std::to_string(std::abs(number));
        return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
    };
    std::string text = digits(moment.year, 4) + '-' + digits(moment.month, 2) + '-' + digits(moment.day, 2);
    if (!moment.hasTime) return text;
    text += ' ' + digits(moment.hour, 2) + ':' + digits(moment.minute, 2) + ':' + digits(moment.second, 2);
    if (moment.nanoseconds == 0) return text;
    // All nine digits are written before the zeros at the end are cut, which keeps the leading
    // ones: 50,000,000 becomes "050000000" and then ".05".
    std::string fraction = digits(static_cast<int>(moment.nanoseconds), kFractionDigits);
    return text + '.' + fraction.substr(0, fraction.find_last_not_of('0') + 1);
}

template <typename Value>
Value imageOf(std::string_view cell) {
    Value value{};
    // The cell is plain characters with no promise of alignment, hence the copy. A cell that is
    // too short leaves the remaining bytes zero.
    std::memcpy(&value, cell.data(), std::min(cell.size(), sizeof(value)));
    return value;
}

}  // namespace

std::optional<RelationDefinition> odbcBuildDefinition(std::span<const OdbcColumn> columns,
                                                      const OdbcReference& reference) {
    if (columns.empty()) {
        reportFileErrorByName(reference.shownName(), Error::OdbcNoColumns);
        return std::nullopt;
    }
    RelationDefinition definition{.kind = TableKind::Odbc, .codePage = static_cast<int>(internalCodePage())};
    for (const OdbcColumn& column : columns) {
        auto item = itemOfColumn(column, reference);
        // One column that has no matching item gives up the whole definition; the error is already
        // reported by then.
        if (!item) return std::nullopt;
        // The name is chosen before the item joins the definition, or it would be compared with
        // itself.
        item->name = itemNameOf(column, reference, definition);
        definition.items.push_back(std::move(*item));
    }
    definition.name = reference.listsTables() ? "=" : reference.table.substr(0, kMaxAliasLength);
    return layoutRecordItems(definition) ? std::optional(std::move(definition)) : std::nullopt;
}

// Reads digits with an optional minus and an optional point that has digits on both sides.
// "-12.50" gives -1250 with 2 decimals. "5.", ".5", "+5" and "1e3" give nothing and are left to
// slower readings.
std::optional<NumericValue> plainDecimal(std::string_view text) {
    constexpr std::size_t kMostDigits = kMaxPowerOfTen;
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == text.npos ? std::string_view() : text.substr(point + 1);
    // The limit on the digits has to be checked before they are added up, as the loop below has no
    // overflow test.
    const bool plain =
        !whole.empty() && (point == text.npos || !fraction.empty()) && whole.size() + fraction.size() <= kMostDigits &&
        std::ranges::all_of(whole, TextCursor::isDigit) && std::ranges::all_of(fraction, TextCursor::isDigit);
    if (!plain) return std::nullopt;
    std::int64_t digits = 0;
    for (const std::string_view part : {whole, fraction}) {
        for (const char c : part) digits = digits * 10 + (c - '0');
    }
    if (negative) digits = -digits;
    if (!number_detail::inRange(digits)) return std::nullopt;
    return NumericValue(digits, static_cast<int>(fraction.size()));
}

std::string sourceTextToInternal(std::string_view text, const OdbcReference& reference) {
    return encodeTextCodePage(text, reference.codePage.value_or(CodePage::Utf8), internalCodePage());
}

bool storeColumnValue(const ItemDescriptor& item, CellForm form, std::string_view value, const OdbcReference& reference,
                      Record& record) {
    // A query of `_sqlexec` may give a column to an item of another kind: that takes the value as the driver would
    // have written it.
    const auto takesMoment = [&] { return item.holdsDate() || item.holdsDateTime(); };
    // An empty cell skips both typed branches: it clears a text item through the text branch and
    // leaves other items as the record has them.
    if (form == CellForm::Integer && !value.empty()) {
        const auto number = imageOf<std::int64_t>(value);
        if (!item.holdsText() && item.type != ItemType::Digits && !takesMoment())
            return storeFieldValue(item, number::fromInt(number), record);
        // The second pass has the text form and cannot come back here, so the recursion is one
        // level deep.
        return storeColumnValue(item, CellForm::Text, std::to_string(number), reference, record);
    }
    if (form == CellForm::Moment && !value.empty()) {
        const auto moment = imageOf<OdbcMoment>(value);
        if (!takesMoment()) return storeColumnValue(item, CellForm::Text, momentText(moment), reference, record);
        storeMoment(item, momentOf(moment), record);
        // True even for a moment that does not exist, so one bad date does not fail the record.
        return true;
    }
    if (item.holdsText()) {
        // An item of bytes has room for one byte for each character.
        if (reference.codePage) return storeFieldText(item, sourceTextToInternal(value, reference), record);
        std::string narrow;
        narrowUtf8(value, narrow);
        return storeFieldText(item, narrow, record);
    }
    if (value.empty()) return true;
    if (item.type == ItemType::Digits) {
        Record nibbles(value.begin(), value.end());
        std::ranges::transform(nibbles, nibbles.begin(), rotateNibbles);
        storeFieldBytes(item, nibbles, record);
        return true;
    }
    if (takesMoment()) {
        storeMoment(item, momentOf(value), record);
        return true;
    }
    // The item's decimals matter only when the value has to go through a double. False here means
    // that the text is no number or that the item did not take it.
    const auto number = numberOf(value, item.decimals);
    return number && storeFieldValue(item, *number, record);
}

}  // namespace tuvak::inline tables
