/*
 * Reads numbers from the bytes of record fields and writes them back, choosing the storage form by
 * the item's type and, within decimals and text fields, by a finer kind. decodeStoredNumber and
 * encodeStoredNumber are the entry points for whole items; they test for bit fields before the
 * type, since a date or an integer can be stored that way too. decodeAnyGroups and encodeAnyGroups
 * are shorter routes for groups of four digits that fall back on decodeGroups and encodeGroups. An
 * encoder answers false when it refuses a value. Nothing is shared between calls, so a result
 * depends on the item, the value and the bytes.
 */
#include "tables/values/stored_numbers.h"

#include <algorithm>
#include <cmath>

#include "runtime/dates.h"
#include "runtime/number_storage.h"
#include "runtime/number_text.h"
#include "tables/values/text_values.h"

namespace tuvak::inline tables {
namespace {

using namespace stored_detail;

constexpr std::size_t kMaxGroups = 12;
/// The groups that the general routine, too, sums in 64 bits.
constexpr std::size_t kSmallGroups = 4;
/// Up to this many digits in front of a last group, a value of groups has at most 18 digits, which every number
/// format holds as a small value.
constexpr std::int64_t kGroupsBelow18Digits = 100'000'000'000'000;
// A time of day in bits is hours times 100 plus minutes: 13:30 is 1330, which programs see as 810
// minutes.
constexpr int kHourFactor = 100;
constexpr int kNibbleBits = 4;
constexpr int kNibbleMask = 15;
constexpr int kPlusNibble = 12;
constexpr int kMinusNibble = 13;

unsigned bitMask(const ItemDescriptor& item) { return (1U << item.length) - 1; }
// Bit positions count from the top of the 16-bit word: length 3 at position 2 gives a shift of 11,
// and the field covers 0x3800.
int bitShift(const ItemDescriptor& item) { return kWordBits - item.length - item.bitPosition; }

NumericValue withPlaces(const NumericValue& value, int decimals) {
    return value.tag() == decimals ? value : number::withDecimals(value, decimals);
}

// The value as a whole number of its last places: 12.5 with 2 decimals gives 1250. An empty value
// counts as 0, and nothing is returned for one that is wide after scaling.
std::optional<std::int64_t> digitsAt(const NumericValue& value, int decimals) {
    const NumericValue scaled = withPlaces(value, decimals);
    if (scaled.isWide()) return std::nullopt;
    return scaled.isEmpty() ? 0 : number::toInt64(scaled);
}

std::optional<std::int64_t> dateCodeOf(const NumericValue& value) {
    if (!value.isDateTime()) return digitsAt(value, 0);
    return value.isZero() ? 0 : number::toDateCode(value);
}

std::optional<TimeStamp> stampOf(const NumericValue& value) {
    constexpr std::int64_t kLastDateCode = dateToCode({9999, 12, 31});
    if (value.isDateTime()) return number::toTimeStamp(value);
    const auto code = digitsAt(value, 0);
    // The range is checked before the code is narrowed to int. Code 0 is no date and gives an
    // empty stamp instead of failing.
    if (!code || *code < 0 || *code > kLastDateCode) return std::nullopt;
    return *code == 0 ? TimeStamp() : toTimeStamp({dateFromCode(static_cast<int>(*code))});
}

// ---- Bit fields

/// What the item's own count lacks of the count that programs use.
int epochOf(const ItemDescriptor& item) {
    return item.type == ItemType::Date ? kDayNumberOf1900 : item.type == ItemType::Period ? kMonthNumberOf1900 : 0;
}

NumericValue decodeBitField(const ItemDescriptor& item, RecordView bytes) {
    const unsigned bits = loadBits(item, bytes);
    if (item.isTimeOfDay()) return NumericValue(bits / kHourFactor * kMinutesPerHour + bits % kHourFactor);
    if (item.type == ItemType::Integer) return NumericValue(bits, item.decimals);
    // Zero bits stay 0 without the epoch, so that a missing date does not turn into the epoch
    // itself.
    return NumericValue(bits == 0 ? 0 : bits + epochOf(item));
}

// Reverses decodeBitField, so 810 minutes become 1330. The checks come before storeBits, which
// would cut surplus bits silently; a refused value, such as a date before the epoch, leaves the
// word as it was.
[[nodiscard]] bool encodeBitField(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    const bool hasDecimals = item.type == ItemType::Integer && !item.isTimeOfDay();
    const auto number = item.holdsDate() ? dateCodeOf(value) : digitsAt(value, hasDecimals ? item.decimals : 0);
    if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max()) return false;
    std::int64_t bits = *number == 0 ? 0 : *number - epochOf(item);
    if (item.isTimeOfDay()) bits = bits / kMinutesPerHour * kHourFactor + bits % kMinutesPerHour;
    if (bits < 0 || bits > bitMask(item)) return false;
    storeBits(item, static_cast<unsigned>(bits), bytes);
    return true;
}

// ---- Groups of four digits, and binary integers

[[gnu::noinline]] NumericValue decodeGroups(RecordView bytes, int decimals) {
    // Copying into an array makes the alignment of the record bytes irrelevant, and its zeros let
    // the empty mark be tested even when the field holds no whole group.
    std::array<std::int16_t, kMaxGroups> groups{};
    const std::size_t count = std::min(bytes.size() / kWordBytes, kMaxGroups);
    std::memcpy(groups.data(), bytes.data(), count * kWordBytes);
    if (groups[0] == kEmptyGroup) return NumericValue::empty(decimals);
    return number::fromWords16({groups.data(), count}, decimals);
}

// An empty value is the mark in the first group with zeros behind it. When the digits do not fit,
// nothing is copied; bytes behind the twelfth group are never touched.
[[nodiscard]] bool encodeGroups(const NumericValue& value, int decimals, RecordSpan bytes) {
    std::array<std::int16_t, kMaxGroups> groups{};
    const std::size_t count = std::min(bytes.size() / kWordBytes, kMaxGroups);
    if (value.isEmpty()) {
        groups[0] = kEmptyGroup;
    } else if (!number::toWords16(withPlaces(value, decimals), {groups.data(), count})) {
        return false;
    }
    std::memcpy(bytes.data(), groups.data(), count * kWordBytes);
    return true;
}

// Writes 8 bytes to the side, then reads back only as many as the field has: 200 in one byte comes
// back as -56 and is refused. The field may have 8 bytes at most, the size of the image.
[[nodiscard]] bool encodeInteger(const NumericValue& value, int decimals, RecordSpan bytes) {
    std::array<char, sizeof(std::int64_t)> image;
    const auto digits = digitsAt(value, decimals);
    if (!digits) return false;
    storeLittle<std::int64_t>(image.data(), *digits);
    if (getSignedLe({image.data(), bytes.size()}) != *digits) return false;
    std::memcpy(bytes.data(), image.data(), bytes.size());
    return true;
}

NumericValue decodeDecimal(const ItemDescriptor& item, RecordView bytes) {
    switch (item.decimalKind()) {
        case DecimalKind::Int32: return NumericValue(loadLittle<std::int32_t>(bytes.data()), item.decimals);
        case DecimalKind::Native: return number::fromImage(textOf(bytes));
        default: return decodeGroups(bytes, item.decimals);
    }
}

[[nodiscard]] bool encodeDecimal(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    switch (item.decimalKind()) {
        case DecimalKind::Int32: return encodeInteger(value, item.decimals, bytes.first(sizeof(std::int32_t)));
        case DecimalKind::Native: {
            const std::string image = number::toImage(value);
            if (image.size() <= bytes.size()) std::ranges::copy(image, bytes.begin());
            return image.size() <= bytes.size();
        }
        default: return encodeGroups(value, item.decimals, bytes);
    }
}

// ---- A digit to a nibble, from the lowest nibble upward

int nibbleAt(RecordView bytes, int index) { return bytes[index / 2] >> (index % 2 * kNibbleBits) & kNibbleMask; }

// An even index is the low half of its byte, an odd one the high half: index 3 is the upper half
// of byte 1. The other half is kept. The value must be 0 to 15, for it is not masked.
void setNibble(RecordSpan bytes, int index, int value) {
    const int shift = index % 2 * kNibbleBits;
    bytes[index / 2] = static_cast<std::uint8_t>((bytes[index / 2] & ~(kNibbleMask << shift)) | value << shift);
}

// The highest digit sits in the lowest nibble, so 0x21 0x03 with a count of 3 reads as 123. A
// nibble above 9 is read as 9, and digits that make no number give 0.
NumericValue decodeNibbles(RecordView bytes, int first, int count, bool negative, int decimals) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + std::min(nibbleAt(bytes, first + i), 9));
    return number::fromDigits(digits, negative, decimals).value_or(NumericValue(0, decimals));
}

[[nodiscard]] bool encodeNibbles(const NumericValue& value, int decimals, RecordSpan bytes, int first, int count) {
    std::string digits = number::writeDigits(withPlaces(value, decimals));
    // This test must come before the padding, whose length would otherwise wrap to a huge number.
    // With a count of 5, 42 is stored as the digits 00042.
    if (std::ssize(digits) > count) return false;
    digits.insert(0, count - digits.size(), '0');
    for (int i = 0; i < count; ++i) setNibble(bytes, first + i, digits[i] - '0');
    return true;
}

NumericValue decodeCounter(const ItemDescriptor& item, RecordView bytes) {
    if (item.countsRecords) return decodeGroups(bytes, 0);
    // The last nibble holds the sign and the others the digits: 3 bytes have digits in nibbles 0
    // to 4 and the sign in 5.
    const int signNibble = static_cast<int>(2 * bytes.size()) - 1;
    return decodeNibbles(bytes, 0, signNibble, nibbleAt(bytes, signNibble) == kMinusNibble, item.decimals);
}

[[nodiscard]] bool encodeCounter(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    if (item.countsRecords) return encodeGroups(value, 0, bytes);
    const int signNibble = static_cast<int>(2 * bytes.size()) - 1;
    // The sign is written only after the digits fitted, so a refused value leaves the whole field
    // unchanged.
    if (!encodeNibbles(value, item.decimals, bytes, 0, signNibble)) return false;
    setNibble(bytes, signNibble, value.isNegative() ? kMinusNibble : kPlusNibble);
    return true;
}

// ---- Time stamps; a short one has no tenths

NumericValue decodeStamp(RecordView bytes) {
    const bool hasTenths = bytes.size() > 2 * kWordBytes;
    return number::fromTimeStamp({loadWord(&bytes[0]), loadWord(&bytes[kWordBytes]),
                                  hasTenths ? loadWord(&bytes[2 * kWordBytes]) : std::uint16_t{0}});
}

[[nodiscard]] bool encodeStamp(const NumericValue& value, RecordSpan bytes) {
    const auto stamp = stampOf(value);
    if (!stamp) return false;
    storeWord(&bytes[0], stamp->year);
    storeWord(&bytes[kWordBytes], stamp->hourOfYear);
    if (bytes.size() > 2 * kWordBytes) storeWord(&bytes[2 * kWordBytes], stamp->tenthsOfHour);
    return true;
}

// ---- The fields of dBase

NumericValue decodeDbfField(const ItemDescriptor& item, RecordView bytes) {
    // An empty 32-bit number has the empty mark of a group in its upper half and zeros in the
    // lower.
    constexpr std::int32_t kEmptyInt32 = kEmptyGroup << kWordBits;
    const std::string_view text = textOf(bytes);
    // Binary kinds need this test because four blanks would read as 538976288, not as nothing.
    const bool isBlank = text.find_first_not_of(' ') == std::string_view::npos;
    switch (item.textKind()) {
        case TextKind::Number: return withPlaces(textToNumberValue(text), item.decimals);
        case TextKind::Date: return NumericValue(digitsToDateCode(text));
        case TextKind::Period:
            return item.holdsDateTime() ? digitsToStamp(text) : NumericValue(digitsToPeriodCode(text));
        case TextKind::Int32: {
            const auto value = isBlank ? 0 : loadLittle<std::int32_t>(bytes.data());
            return value == kEmptyInt32 ? NumericValue::empty(item.decimals) : NumericValue(value, item.decimals);
        }
        case TextKind::DateTime:
            return dateTimeFromDayAndMillis(isBlank ? 0 : loadLittle<std::int32_t>(&bytes[0]),
                                            loadLittle<std::int32_t>(&bytes[sizeof(std::int32_t)]));
        case TextKind::Double: {
            const auto value = loadLittle<double>(bytes.data());
            return number::fromDouble(std::isfinite(value) ? value : 0, item.decimals);
        }
        default: return NumericValue(isBlank ? 0 : loadLittle<std::int64_t>(bytes.data()), item.decimals);
    }
}

// The size test comes before the fill, so too long a text leaves the field alone. "42" in 5 bytes
// becomes three blanks and the digits, and an empty text blanks the field.
[[nodiscard]] bool storeRightAligned(std::string_view text, RecordSpan bytes) {
    if (text.size() > bytes.size()) return false;
    std::ranges::fill(bytes, ' ');
    std::ranges::copy(text, bytes.last(text.size()).begin());
    return true;
}

/// Dates, periods and dates with time are all the beginning of "yyyymmddhhmmsst".
[[nodiscard]] bool encodeCalendarText(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    constexpr std::int64_t kLastPeriod = periodCode(9999, 12);
    std::optional<TimeStamp> stamp = stampOf(value);
    // A plain number in a period item is a period code, not the date code that stampOf took it
    // for, so the stamp is made anew. Zero keeps the empty stamp.
    if (item.holdsPeriod() && !value.isDateTime() && !value.isZero()) {
        const auto period = digitsAt(value, 0);
        if (!period || *period < 0 || *period > kLastPeriod) return false;
        stamp = toTimeStamp({dateFromPeriod(static_cast<int>(*period))});
    }
    if (!stamp) return false;
    std::string digits = stamp->year == 0 ? "" : stampToDigits(number::fromTimeStamp(*stamp));
    // Cutting to the field size picks the form: 8 bytes keep yyyymmdd, 6 keep yyyymm. A stamp
    // without a year becomes all blanks.
    digits.resize(bytes.size(), ' ');
    return storeRightAligned(digits, bytes);
}

[[nodiscard]] bool encodeDbfField(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    switch (item.textKind()) {
        case TextKind::Number:
            return storeRightAligned(value.isEmpty() ? "" : number::toText(withPlaces(value, item.decimals)), bytes);
        case TextKind::Date:
        case TextKind::Period: return encodeCalendarText(item, value, bytes);
        case TextKind::DateTime: {
            const auto stamp = stampOf(value);
            if (!stamp) return false;
            const auto [day, milliseconds] = dayAndMillisOf(number::fromTimeStamp(*stamp));
            storeLittle<std::int32_t>(&bytes[0], day);
            storeLittle<std::int32_t>(&bytes[sizeof day], milliseconds);
            return true;
        }
        case TextKind::Double: storeLittle<double>(bytes.data(), number::toDouble(value)); return true;
        default: return encodeInteger(value, item.decimals, bytes);
    }
}

}  // namespace

unsigned loadBits(const ItemDescriptor& item, RecordView bytes) {
    return bytes.size() < kWordBytes ? 0 : loadWord(bytes.data()) >> bitShift(item) & bitMask(item);
}

void storeBits(const ItemDescriptor& item, unsigned value, RecordSpan bytes) {
    // Only the bits of the item change, because other items may share the word.
    const unsigned mask = bitMask(item) << bitShift(item);
    storeWord(bytes.data(),
              static_cast<std::uint16_t>((loadWord(bytes.data()) & ~mask) | (value << bitShift(item) & mask)));
}

NumericValue stored_detail::decodeAnyGroups(const ItemDescriptor& item, RecordView bytes) {
    const std::size_t count = std::min(bytes.size() / kWordBytes, kMaxGroups);
    if (count == 0) return decodeGroups(bytes, item.decimals);
    const auto groupAt = [bytes](std::size_t index) {
        return static_cast<std::int16_t>(loadWord(bytes.data() + index * kWordBytes));
    };
    const std::int16_t first = groupAt(0);
    // The mark has to be tested before the digits, or it would be summed as a group.
    if (first == kEmptyGroup) return NumericValue::empty(item.decimals);
    std::int64_t digits = 0;
    if (first >= 0 && count <= kSmallGroups) {
        // Up to 16 digits, summed as the general routine sums them, damaged groups as they stand.
        for (std::size_t index = 0; index < count; ++index) digits = digits * kGroupBase + groupAt(index);
        return NumericValue(digits, item.decimals);
    }
    const bool negative = first < 0;
    // In a negative value the last group that is not zero is stored negated, those before it as -1
    // - group, so the groups -1, -13, -3456 read as -123456. The search for that group ends at the
    // first one at the latest, which is below zero here.
    std::size_t last = count - 1;
    while (negative && groupAt(last) == 0) --last;
    // The groups in front of the first digit add nothing.
    std::size_t index = 0;
    while (index < last && groupAt(index) == (negative ? -1 : 0)) ++index;
    for (; index < count; ++index) {
        const int word = groupAt(index);
        const int group = !negative ? word : index < last ? -1 - word : -word;
        // A damaged group, or more digits than every number format keeps in 64 bits.
        if (group < 0 || group >= kGroupBase || digits >= kGroupsBelow18Digits)
            return decodeGroups(bytes, item.decimals);
        digits = digits * kGroupBase + group;
    }
    return NumericValue(negative ? -digits : digits, item.decimals);
}

namespace {

/// The digits of a small value into `count` groups; false, with the bytes unchanged, where they do not fit.
[[gnu::always_inline]] inline bool storeSmallGroups(std::int64_t digits, RecordSpan bytes, std::size_t count) {
    // The size is formed in unsigned arithmetic, since negating the smallest 64-bit value would
    // overflow. Two groups take anything below 100000000; the test that follows keeps the loops
    // from running past the front of the field.
    std::uint64_t rest = digits < 0 ? 0 - static_cast<std::uint64_t>(digits) : static_cast<std::uint64_t>(digits);
    // Five groups and more hold every small value.
    if (count <= kSmallGroups && rest >= static_cast<std::uint64_t>(kPowersOfTen[count * kDigitsPerWord])) return false;
    // Of a negative value the groups behind the last one that is not zero stay zero, that one is negated, and those
    // in front of it hold -1 - group. The groups in front of the first digit are all 0, or all -1 for a negative value.
    std::size_t index = count;
    if (digits >= 0) {
        for (; rest != 0; rest /= kGroupBase)
            storeWord(bytes.data() + --index * kWordBytes, static_cast<std::uint16_t>(rest % kGroupBase));
    } else {
        // A negative value is not 0, so this loop ends at a group with digits. In three groups
        // -120000 becomes -1, -12, 0.
        for (; rest % kGroupBase == 0; rest /= kGroupBase) storeWord(bytes.data() + --index * kWordBytes, 0);
        storeWord(bytes.data() + --index * kWordBytes,
                  static_cast<std::uint16_t>(-static_cast<int>(rest % kGroupBase)));
        for (rest /= kGroupBase; rest != 0; rest /= kGroupBase)
            storeWord(bytes.data() + --index * kWordBytes,
                      static_cast<std::uint16_t>(-1 - static_cast<int>(rest % kGroupBase)));
    }
    for (const std::uint16_t front = digits >= 0 ? 0 : 0xFFFF; index > 0;)
        storeWord(bytes.data() + --index * kWordBytes, front);
    return true;
}

/// `encodeDecimalGroups` of a value that is not small or has other places than the item.
[[gnu::noinline]] bool encodeOtherGroups(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    const std::size_t count = std::min(bytes.size() / kWordBytes, kMaxGroups);
    if (count == 0 || !value.isSmall()) return encodeGroups(value, item.decimals, bytes);
    const NumericValue scaled = number::withDecimals(value, item.decimals);
    if (!scaled.isSmall()) return encodeGroups(scaled, item.decimals, bytes);
    return storeSmallGroups(scaled.smallDigits(), bytes, count);
}

}  // namespace

bool stored_detail::encodeAnyGroups(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    const std::size_t count = std::min(bytes.size() / kWordBytes, kMaxGroups);
    // A small value with the item's own places needs no scaling and skips the call; a field
    // without a whole group goes the long way too.
    if (count == 0 || !value.isSmall() || value.tag() != item.decimals) [[unlikely]]
        return encodeOtherGroups(item, value, bytes);
    return storeSmallGroups(value.smallDigits(), bytes, count);
}

NumericValue decodeStoredNumber(const ItemDescriptor& item, RecordView bytes) {
    if (item.isBitField()) return decodeBitField(item, bytes);
    // A record that ends before or inside the field gives a zero of the right kind. The reads in
    // the cases below rely on this test.
    if (bytes.empty() || std::ssize(bytes) < item.valueBytes()) {
        if (item.holdsDateTime()) return number::fromTimeStamp({});
        return NumericValue(0, item.holdsDate() || item.holdsPeriod() ? 0 : item.decimals);
    }
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::LongDecimal: return decodeDecimal(item, bytes);
        case ItemType::Binary: return NumericValue(getSignedLe(textOf(bytes)), item.decimals);
        case ItemType::Digits: return decodeNibbles(bytes, item.bitPosition, item.length, false, item.decimals);
        case ItemType::Counter: return decodeCounter(item, bytes);
        case ItemType::Date:
        case ItemType::DateTime: return decodeStamp(bytes);
        case ItemType::Text: return decodeDbfField(item, bytes);
        case ItemType::Memo:
        case ItemType::Picture:
        case ItemType::File: return NumericValue(loadLittle<std::int32_t>(&bytes[sizeof(std::uint32_t)]));
        case ItemType::DbfMemo: return textToNumberValue(textOf(bytes));
        default: return {};
    }
}

// The bytes must cover the whole field, as the encoders take their positions from the item or from
// the size of the span.
bool encodeStoredNumber(const ItemDescriptor& item, const NumericValue& value, RecordSpan bytes) {
    if (item.isBitField()) return encodeBitField(item, value, bytes);
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::LongDecimal: return encodeDecimal(item, value, bytes);
        case ItemType::Binary: return encodeInteger(value, item.decimals, bytes);
        case ItemType::Digits:
            // Digits have no sign nibble, so a negative value is refused instead of losing its
            // sign.
            return !value.isNegative() && encodeNibbles(value, item.decimals, bytes, item.bitPosition, item.length);
        case ItemType::Counter: return encodeCounter(item, value, bytes);
        case ItemType::Date:
        case ItemType::DateTime: return encodeStamp(value, bytes);
        case ItemType::Text: return encodeDbfField(item, value, bytes);
        // Memos, pictures and files can be read as numbers but not written as such.
        default: return false;
    }
}

}  // namespace tuvak::inline tables
