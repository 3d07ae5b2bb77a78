/*
 * Translates between the two-letter codes of structure descriptions and item descriptors.
 * describeItem looks the code up, sets type and subtype, lets describeStorage work out length,
 * width and decimals, checks the result and applies the mark last. The order matters, because the
 * sizing reads the type and subtype, and the mark changes the width that the sizing has set.
 * compileItemType adds a finished descriptor to a definition without placing it in the record, and
 * itemTypeCode goes the other way, from descriptor to code.
 */
#include "tables/format/item_types.h"

#include <algorithm>
#include <array>
#include <bit>

#include "interp/scanner.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number.h"

namespace tuvak::inline tables {
namespace {

constexpr int kMaxLength = 2047;
constexpr int kMaxDecimals = 31;
constexpr int kMaxVariableLength = 255;
constexpr int kPeriodBits = 12;
constexpr int kLatestTimeOfDay = 2359;
constexpr char kTextLabelMark = ':';

// Several codes may share one type and subtype, as "re" and "rj" do, so the code an item was
// declared with cannot always be recovered from its descriptor.
struct TypeCode {
    std::string_view code;
    ItemType type;
    ItemSubtype subtype;
};

constexpr ItemSubtype kVariant = ItemSubtype::variant();

// The first code of a type and subtype is the one that `itemTypeCode` gives.
constexpr std::array kTypeCodes = std::to_array<TypeCode>({
    {"cc", ItemType::Integer},
    {"hm", ItemType::Integer, kVariant},
    {"re", ItemType::Text},
    {"rj", ItemType::Text},
    {"mr", ItemType::ShortPeriod},
    {"dd", ItemType::Decimal},
    {"ds", ItemType::Decimal},
    {"bc", ItemType::Digits},
    {"vc", ItemType::Computed},
    {"vr", ItemType::Computed, ComputedKind::Text},
    {"vo", ItemType::Computed, ComputedKind::Period},
    {"vd", ItemType::Computed, ComputedKind::Date},
    {"vt", ItemType::Computed, ComputedKind::DateTime},
    {"kn", ItemType::CodeList},
    {"da", ItemType::ShortDate},
    {"pz", ItemType::PackedName},
    {"sl", ItemType::PackedName},
    {"c2", ItemType::Binary},
    {"ut", ItemType::WideText},
    {"nd", ItemType::Date},
    {"sd", ItemType::Date, kVariant},
    {"no", ItemType::Period},
    {"fp", ItemType::LongDecimal},
    {"dt", ItemType::DateTime},
    {"cv", ItemType::Counter},
    {"rv", ItemType::VariableText},
    {"tx", ItemType::Memo},
    {"ob", ItemType::Picture},
    {"so", ItemType::File},
    {"me", ItemType::DbfMemo},
    {"mo", ItemType::Opaque},
    {"os", ItemType::PictureName},
    {"xy", ItemType::Spare},
});

/// The length and the decimals as the description gives them.
struct Size {
    int length;
    int decimals;

    // A negative length also gets the fallback here, but checkRanges still refuses it because it
    // looks at the stated length.
    int lengthOr(int fallback) const { return length > 0 ? length : fallback; }
};

void setSize(ItemDescriptor& item, int length, int width, int decimals = 0) {
    item.length = length;
    item.display.widthCode = static_cast<std::int16_t>(width);
    item.decimals = decimals;
}

/// For these types the length is the largest value.
Error describeBitField(ItemDescriptor& item, Size size) {
    // The bits are those needed for the largest value: 100 gives 7 bits and a width of 3. A time
    // of day ignores the stated length and uses 2359, so 12 bits and a width of 4. 65535 just fits
    // a word; 65536 needs 17 bits and is refused.
    const int largest = item.isTimeOfDay() ? kLatestTimeOfDay : size.length;
    if (largest <= 0) return Error::ZeroBitLength;
    const int bits = static_cast<int>(std::bit_width(static_cast<unsigned>(largest)));
    if (item.type == ItemType::CodeList) {
        // A code list has no decimals, so that number gives the display width instead.
        setSize(item, bits, size.decimals);
    } else {
        setSize(item, bits, static_cast<int>(std::to_string(largest).size()), item.isTimeOfDay() ? 0 : size.decimals);
    }
    return bits > kWordBits ? Error::BadItemLength : Error::None;
}

/// Decimals make the text a number; negative ones choose among the other dBase kinds.
Error describeText(ItemDescriptor& item, Size size) {
    setSize(item, size.length, size.length, std::max(size.decimals, 0));
    if (size.decimals == 0) {
        item.display.picture = ItemPicture::labelMark(kTextLabelMark);
        return Error::None;
    }
    // A negative number n selects kind 1 - n: -2 gives 3, a date, and -8 gives 9, the last kind.
    // The test comes before the cast so that no value beyond the enumeration is made.
    if (1 - size.decimals > static_cast<int>(TextKind::Int64)) return Error::BadItemLength;
    auto kind = size.decimals > 0 ? TextKind::Number : static_cast<TextKind>(1 - size.decimals);
    // The selected kind is not always the stored one. -4 and -5 both become a four-byte integer,
    // and -3 becomes a one-byte logical unless the length is 15. Only the storage length changes;
    // the display width stays as stated.
    if (kind == TextKind::Logical || kind == TextKind::Int32) {
        kind = TextKind::Int32;
        item.length = sizeof(std::int32_t);
    } else if (kind == TextKind::Period && size.length != kStampTextLength) {
        kind = TextKind::Logical;
        item.length = 1;
    } else if (kind >= TextKind::DateTime) {
        item.length = sizeof(std::int64_t);
    }
    item.subtype = kind;
    return Error::None;
}

Error describeNumber(ItemDescriptor& item, Size size) {
    constexpr int kWidestFraction = 16;
    // Digits that 1 to 8 bytes are given for.
    constexpr std::array kBinaryDigits = {2, 4, 6, 9, 11, 14, 16, 19};

    // Except for `Digits`, the length counts the digits before the decimal point, so the decimals
    // are added to it.
    const int digits = size.length + size.decimals;
    const int width = digits + 1 + (size.length == 0);
    if (item.type == ItemType::Digits) {
        setSize(item, size.length, size.length, size.decimals);
        // Here the length already includes the decimals and so may not be smaller. The limit
        // follows the current number format, while packed decimals below are held to the fixed
        // maximum.
        const bool fits = size.length >= size.decimals && size.length <= numberFormat().limbCount * kDigitsPerLimb;
        return fits ? Error::None : Error::BadItemLength;
    }
    if (item.type == ItemType::Binary) {
        // Takes the first size with enough digits: 7 digits pass over 2, 4 and 6 and stop at 9,
        // the fourth entry, so 4 bytes. Above 19 nothing fits.
        const auto fitting = std::ranges::lower_bound(kBinaryDigits, digits);
        setSize(item, static_cast<int>(fitting - kBinaryDigits.begin()) + 1, width, size.decimals);
        return fitting == kBinaryDigits.end() ? Error::BadItemLength : Error::None;
    }
    // Four digits go to a word, rounded up: 5 digits before the point and 2 after it take 2 words.
    setSize(item, (digits + kDigitsPerWord - 1) / kDigitsPerWord,
            width + (size.decimals == kWidestFraction && size.length != 0), size.decimals);
    return digits > kMaxLimbCount * kDigitsPerLimb ? Error::BadItemLength : Error::None;
}

void describeOtherText(ItemDescriptor& item, Size size) {
    // A variable text without a length gets 255, and a longer one is cut to 255, the most its
    // length byte can express.
    const int length = item.type == ItemType::VariableText
                           ? std::min(size.lengthOr(kMaxVariableLength), kMaxVariableLength)
                           : size.length;
    setSize(item, length, length);
    item.display.picture = size.decimals != 0 ? ItemPicture::fromWord(static_cast<std::int16_t>(size.decimals))
                                              : ItemPicture::labelMark(kTextLabelMark);
}

void describeOutsideItem(ItemDescriptor& item, Size size) {
    const bool isText = item.type == ItemType::Memo;
    // The length stays 0 because the record holds only a reference; valueBytes supplies its size
    // by type. For a memo the two stated numbers are width and line length. For pictures and files
    // the second is the width and the first goes into the picture word.
    setSize(item, 0, item.type == ItemType::DbfMemo ? kDbfReferenceBytes : isText ? size.length : size.decimals);
    item.display.picture = isText ? ItemPicture::memoLineLength(size.decimals)
                                  : ItemPicture::fromWord(static_cast<std::int16_t>(size.length));
}

Error describeStorage(ItemDescriptor& item, Size size) {
    const int packed = static_cast<int>(kPackedCharsPerWord);
    switch (item.type) {
        case ItemType::Integer:
        case ItemType::CodeList: return describeBitField(item, size);
        case ItemType::Text: return describeText(item, size);
        case ItemType::Decimal:
        case ItemType::Digits:
        case ItemType::Binary: return describeNumber(item, size);
        case ItemType::ShortPeriod:
        case ItemType::Period: setSize(item, kPeriodBits, size.lengthOr(5), size.decimals); break;
        case ItemType::ShortDate:
        case ItemType::Date:
            if (item.subtype.isPlain()) {
                setSize(item, kWordBits, size.lengthOr(8), size.decimals);
            } else {
                // valueBytes can be asked before the length is set because for this type it
                // depends only on the subtype; here it gives 4 bytes.
                setSize(item, item.valueBytes(), size.lengthOr(10), size.decimals);
            }
            break;
        case ItemType::DateTime: setSize(item, item.valueBytes(), size.lengthOr(21), size.decimals); break;
        case ItemType::LongDecimal: setSize(item, 4, 18, size.decimals); break;
        case ItemType::Counter: setSize(item, 3, size.lengthOr(12), size.decimals); break;
        case ItemType::Computed: setSize(item, 0, size.length, size.decimals); break;
        // Storage is rounded up to whole words while the width keeps the stated length: 7
        // characters are stored as 9 and shown as 7.
        case ItemType::PackedName: setSize(item, (size.length + packed - 1) / packed * packed, size.length); break;
        case ItemType::WideText:
        case ItemType::PictureName:
        case ItemType::VariableText: describeOtherText(item, size); break;
        case ItemType::Memo:
        case ItemType::Picture:
        case ItemType::File:
        case ItemType::DbfMemo: describeOutsideItem(item, size); break;
        default: setSize(item, size.length, size.length, size.decimals); break;
    }
    return Error::None;
}

Error checkRanges(const ItemDescriptor& item, Size size) {
    const bool needsLength = !item.isOutside() && item.type != ItemType::Computed;
    // The stated length is tested beside the stored one because some types replace it: a negative
    // length on an "fp" item would otherwise pass as 4 words.
    const bool good = size.length >= 0 && item.length <= kMaxLength && (item.length > 0 || !needsLength) &&
                      item.decimals >= 0 && item.decimals <= kMaxDecimals;
    return good ? Error::None : Error::BadItemLength;
}

}  // namespace

std::optional<ItemDescriptor> describeItem(const ItemSpecification& specification) {
    constexpr int kLargestNumber = 1'000'000;

    const auto known = std::ranges::find_if(
        kTypeCodes, [&](const TypeCode& candidate) { return equalsNoCase(candidate.code, specification.code); });
    if (known == kTypeCodes.end()) {
        raiseRuntimeError(Error::UnknownItemType);
        return std::nullopt;
    }
    ItemDescriptor item{.name = std::string(specification.name),
                        .type = known->type,
                        .subtype = known->subtype,
                        .codePage = static_cast<int>(internalCodePage()),
                        .arrayCount = specification.arrayCount,
                        .mayBeEmpty = known->code == "ds"};
    // The clamp keeps later sums, such as length plus decimals, within int. Values at the limits
    // still fail the range checks where those apply.
    const Size size{std::clamp(specification.length, -kLargestNumber, kLargestNumber),
                    std::clamp(specification.decimals, -kLargestNumber, kLargestNumber)};
    Error error = describeStorage(item, size);
    if (error == Error::None) error = checkRanges(item, size);
    if (error != Error::None) {
        raiseRuntimeError(error);
        return std::nullopt;
    }

    if (specification.mark == '!') item.display.separator = kKeptSeparator;
    if (specification.mark == '*' && item.type == ItemType::PictureName) {
        // On a picture name the star selects the variant and leaves the width alone; on other
        // types it hides the item by negating the width, so 8 becomes -8.
        item.subtype = ItemSubtype::variant();
    } else if (specification.mark == '*') {
        item.display.widthCode = static_cast<std::int16_t>(-item.display.widthCode);
    }
    return item;
}

bool compileItemType(RelationDefinition& definition, const ItemSpecification& specification) {
    // The duplicate test comes first, so a name failing both tests is reported as a duplicate. The
    // definition stays unchanged until describeItem has succeeded, and that function has already
    // raised its own error when it returns nothing.
    if (definition.findItem(specification.name)) {
        raiseRuntimeError(Error::DuplicateFieldName);
        return false;
    }
    if (!isUsableItemName(specification.name)) {
        raiseRuntimeError(Error::BadName);
        return false;
    }
    auto item = describeItem(specification);
    if (!item) return false;
    definition.hasArrays |= item->arrayCount > 0;
    definition.items.push_back(std::move(*item));
    return true;
}

std::string_view itemTypeCode(const ItemDescriptor& item) {
    // "ds" shares type and subtype with "dd", which stands earlier in the table, so the search
    // below would not find it.
    if (item.mayBeEmpty) return "ds";
    auto known = std::ranges::find_if(kTypeCodes, [&](const TypeCode& candidate) {
        return candidate.type == item.type && candidate.subtype == item.subtype;
    });
    // Subtypes without a code of their own fall back to the first code of the type: a dBase date
    // text gives "re". A type missing from the table, such as `None`, gives "xy".
    if (known == kTypeCodes.end()) known = std::ranges::find(kTypeCodes, item.type, &TypeCode::type);
    return known == kTypeCodes.end() ? "xy" : known->code;
}

ItemDescriptor deletionMarkItem() {
    // Built directly, without describeItem, as a one-bit field; its offset and bit position stay 0
    // until it is placed.
    return {.name = std::string(kDeletionMarkName),
            .type = ItemType::Integer,
            .length = 1,
            .display = {.separator = kNewLineSeparator, .widthCode = 1}};
}

}  // namespace tuvak::inline tables
