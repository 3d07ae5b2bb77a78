#include "tables/odbc/odbc_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

bool isWide(const OdbcReference& reference) { return reference.codePage == CodePage::Utf8; }

/// A column whose length is unknown, or too much for an item, becomes a memo.
ItemSpecification textItem(std::size_t length, const OdbcReference& reference) {
    if (length == 0 || length > kLongestText) return {.code = "tx"};
    return {.code = isWide(reference) ? "ut" : "re", .length = static_cast<int>(length)};
}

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
        case Bytes: return describeItem(textItem(kLongestText, reference));
        case LongText: return describeItem({.code = "tx"});
        case LongBytes: return describeItem({.code = "so"});
        case Bit: return describeItem({.code = "cc", .length = 1});
        case UnsignedByte: return describeItem({.code = "cc", .length = UINT8_MAX});
        case UnsignedWord: return describeItem({.code = "cc", .length = UINT16_MAX});
        case Whole: return describeItem(numberItem(0));
        case Numeric: return describeItem(numberItem(column.scale > 0 ? column.scale : kUsualDecimals));
        case Fractional: return describeItem(numberItem(std::max(column.scale, 2 * numberFormat().limbCount)));
        case Date: return describeItem({.code = "nd", .length = kWideDate});
        case Timestamp: return describeItem({.code = "dt"});
        case FixedBytes: {
            const int digits = 2 * static_cast<int>(std::clamp<std::size_t>(column.size, 1, kLongestText / 2));
            return ItemDescriptor{
                .type = ItemType::Digits, .length = digits, .widthCode = static_cast<std::int16_t>(digits)};
        }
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
    const std::string stem = name.substr(0, kItemNameWidth - 1);
    for (int attempt = 0; name.empty() || name == kDeletionMarkName || definition.findItem(name); ++attempt) {
        const std::string ending = attempt == 0               ? "_"
                                   : attempt <= 'z' - 'a' + 1 ? std::string(1, static_cast<char>('a' + attempt - 1))
                                                              : std::to_string(attempt);
        name = stem.substr(0, kItemNameWidth - ending.size()) + ending;
    }
    return name;
}

std::optional<NumericValue> numberOf(std::string_view text, int decimals) {
    if (const auto exact = number::fromText(text)) return exact;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const double limit = std::pow(10.0, kMaxPowerOfTen - decimals);
    if (error != std::errc() || !(std::abs(value) < limit)) return std::nullopt;
    return number::fromDouble(value, decimals);
}

/// "yyyy-mm-dd hh:mm:ss.fff", or one of its halves. Nothing for a date that does not exist.
std::optional<DateTime> momentOf(std::string_view written) {
    constexpr int kFirstFullYear = 200;
    constexpr int kBaseYear = 1900;
    constexpr int kLastYear = 9999;

    TextCursor text(written);
    const auto next = [&] {
        const int number = text.readCount().value_or(0);
        text.take();
        return number;
    };
    DateTime moment{.date = {.year = 0}};
    if (written.find('-') < written.find(':')) {
        moment.date = {next(), next(), next()};
        if (moment.date.year > 0 && moment.date.year < kFirstFullYear) moment.date.year += kBaseYear;
        if (moment.date.year < kFirstDateYear || moment.date.year > kLastYear || !isValidDate(moment.date))
            return std::nullopt;
    }
    moment.time = {next(), next(), next(), TextCursor::isDigit(text.peek()) ? text.peek() - '0' : 0};
    const TimeOfDay& time = moment.time;
    const bool good = time.hour < kHoursPerDay && time.minute < kMinutesPerHour && time.second < kSecondsPerMinute;
    return good ? std::optional(moment) : std::nullopt;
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
        if (!item) return std::nullopt;
        item->name = itemNameOf(column, reference, definition);
        definition.items.push_back(std::move(*item));
    }
    definition.name = reference.listsTables() ? "=" : reference.table.substr(0, kMaxAliasLength);
    return layoutRecordItems(definition) ? std::optional(std::move(definition)) : std::nullopt;
}

std::string sourceTextToInternal(std::string_view text, const OdbcReference& reference) {
    return encodeTextCodePage(text, reference.codePage.value_or(CodePage::Utf8), internalCodePage());
}

bool storeColumnValue(const ItemDescriptor& item, std::string_view value, const OdbcReference& reference,
                      Record& record) {
    if (item.holdsText()) {
        // An item of bytes has room for one byte for each character.
        const bool narrows = !reference.codePage;
        return storeFieldText(
            item, narrows ? utf16ToCodePage(utf8ToUtf16(value)) : sourceTextToInternal(value, reference), record);
    }
    if (value.empty()) return true;
    if (item.type == ItemType::Digits) {
        Record nibbles(value.begin(), value.end());
        std::ranges::transform(nibbles, nibbles.begin(), rotateNibbles);
        storeFieldBytes(item, nibbles, record);
        return true;
    }
    if (item.holdsDate() || item.holdsDateTime()) {
        if (const auto moment = momentOf(value))
            leaveToRunState(storeFieldValue(item, number::fromTimeStamp(toTimeStamp(*moment)), record));
        return true;
    }
    const auto number = numberOf(value, item.decimals);
    return number && storeFieldValue(item, *number, record);
}

}  // namespace tuvak::inline tables
