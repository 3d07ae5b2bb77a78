#include "tables/query/keys/stored_range.h"

#include <array>
#include <limits>
#include <utility>

#include "tables/query/condition/value_tests.h"
#include "tables/values/stored_numbers.h"

namespace tuvak::inline tables {
namespace {

/// A value of more words is decoded as a wide number, which may overflow.
constexpr std::size_t kMostWords = 4;
constexpr std::size_t kMostBytes = kMostWords * sizeof(std::int16_t);
/// The least value that so many words of four digits cannot hold.
constexpr std::array<std::int64_t, kMostWords + 1> kGroupsBound{1, 10'000, 100'000'000, 1'000'000'000'000,
                                                                10'000'000'000'000'000};

}  // namespace

std::optional<StoredRange> StoredRange::of(const FieldPart& field, const NumericValue& low, const NumericValue& high) {
    const ItemDescriptor& item = field.item;
    if (!field.range.isWhole() || field.selector != 0 || item.type != ItemType::Decimal || item.isGrouped() ||
        item.arrayCount > 0 || low.isEmpty() || high.isEmpty()) {
        return std::nullopt;
    }
    StoredRange range;
    range.offset_ = static_cast<std::size_t>(item.shift + item.offset);
    if (isPlainGroupedDecimal(item)) {
        range.bytes_ = static_cast<std::size_t>(groupedDecimalBytes(item));
    } else if (item.decimalKind() == DecimalKind::Int32 &&
               item.valueBytes() >= static_cast<int>(sizeof(std::int32_t))) {
        range.form_ = Form::Int32;
        range.bytes_ = static_cast<std::size_t>(item.valueBytes());
    }
    if (range.bytes_ == 0 || range.bytes_ > kMostBytes) return std::nullopt;

    for (auto [value, digits] : {std::pair{&low, &range.low_}, std::pair{&high, &range.high_}}) {
        if (value == &high && compareFieldValues(low, high) == 0) {
            range.high_ = range.low_;
            break;
        }
        const std::optional<std::int64_t> read = range.digitsOf(item, *value);
        if (!read) return std::nullopt;
        *digits = *read;
    }
    // What the number is read from, and how.
    constexpr int kBytesShift = 8;
    constexpr int kOffsetShift = 16;
    range.setIdentity(std::uint64_t{range.offset_} << kOffsetShift | range.bytes_ << kBytesShift |
                      static_cast<unsigned>(range.form_) << 1 | 1);
    return range;
}

std::optional<std::int64_t> StoredRange::digitsOf(const ItemDescriptor& item, const NumericValue& value) const {
    // A number with the field's places already stands in its digits, as a field that holds it would decode it.
    if (value.isSmall() && value.tag() == item.decimals && !value.isDateTime()) {
        const std::int64_t digits = value.smallDigits();
        const bool fits = form_ == Form::Int32 ? std::in_range<std::int32_t>(digits)
                                               : digits >= 0 && digits < kGroupsBound[bytes_ / sizeof(std::int16_t)];
        return fits ? std::optional(digits) : std::nullopt;
    }
    // A value beyond the most digits that the field holds has no stored form, and could not even be scaled to its
    // places.
    const std::int64_t most = form_ == Form::Int32 ? std::numeric_limits<std::int32_t>::max()
                                                   : kGroupsBound[bytes_ / sizeof(std::int16_t)] - 1;
    const NumericValue largest(most, item.decimals);
    if (!value.isDateTime() &&
        (number::compare(value, largest) > 0 || number::compare(value, number::negate(largest)) < 0)) {
        return std::nullopt;
    }
    // Any other in the field's form, read back as a record's would be: it must be what it was.
    std::array<std::uint8_t, kMostBytes> bytes{};
    const RecordSpan image(bytes.data(), bytes_);
    std::int64_t digits = 0;
    if (!encodeStoredNumber(item, value, image) || compareFieldValues(decodeStoredNumber(item, image), value) != 0 ||
        !readDigits(bytes.data(), digits) || digits == std::numeric_limits<std::int64_t>::max()) {
        return std::nullopt;
    }
    return digits;
}

}  // namespace tuvak::inline tables
