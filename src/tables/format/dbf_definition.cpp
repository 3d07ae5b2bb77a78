/*
 * Translates between the header of a dBase file and a relation definition. Import decodes the
 * header, makes an item of each field and lays the items out behind the byte of the deletion mark.
 * In the other direction `adaptLayoutForDbf` turns a definition's own items into ones that dBase
 * can hold, and `encodeDbfHeader` writes them down. `revertDbfLayout` leads back by compiling each
 * item afresh. The deletion mark is an item that the layout appends and that is taken away before
 * a definition is laid out anew.
 */
#include "tables/format/dbf_definition.h"

#include <algorithm>

#include "runtime/clock.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"
#include "tables/format/item_types.h"

namespace tuvak::inline tables {
namespace {

// The version is the first byte of the header and tells which kind of memo file belongs to the
// table.
constexpr std::uint8_t kPlainVersion = 3;
constexpr std::uint8_t kTerminatedMemoVersion = 131;
constexpr std::uint8_t kCountedMemoVersion = 139;
constexpr std::uint8_t kFptVersion = 245;
/// Later dialects, which always have an ".FPT" file for their memos.
constexpr std::uint8_t kFirstLaterVersion = 0x30;
constexpr std::uint8_t kLastLaterVersion = 0x32;
// The low three bits of the version: 140 gives 4 and so the long names, while 139 gives 3 and the
// usual form.
constexpr int kDialectMask = 7;
constexpr int kLongNameDialect = 4;

constexpr std::size_t kHeaderLengthField = 8;
constexpr std::size_t kLanguageField = 29;
constexpr std::uint8_t kCp852Language = 100;
constexpr std::uint8_t kWindows1250Language = 200;
constexpr int kBaseYear = 1900;
constexpr int kCentury = 100;

constexpr char kFieldsEnd = '\r';
constexpr int kMaxFieldBytes = 255;
constexpr int kDateBytes = 8;
constexpr int kPeriodBytes = 6;
/// "vm" is the byte before the fields.
constexpr int kDeletionBitPosition = 14;

/// Where the parts of a field's description lie.
struct FieldForm {
    // The start of the first description in the header, the distance from one to the next, the
    // room for the name, and the place of the length within a description. The type letter follows
    // the name directly, and the decimals follow the length.
    std::size_t first, bytes, nameBytes, lengthField;
};
constexpr FieldForm kUsualFields{32, 32, 11, 16};
constexpr FieldForm kLongNameFields{68, 48, 32, 33};

struct FieldLetter {
    char letter;
    TextKind kind;
    int width = 0;  ///< shown; 0 for the field's length
};

// The first letter of a kind is the one that is written.
constexpr std::array kFieldLetters = std::to_array<FieldLetter>({
    {'C', TextKind::Plain},
    {'N', TextKind::Number},
    {'F', TextKind::Number},
    {'D', TextKind::Date},
    {'L', TextKind::Logical},
    {'I', TextKind::Int32, 11},
    {'T', TextKind::DateTime, 23},
    {'@', TextKind::DateTime, 23},
    {'B', TextKind::Double, 16},
    {'O', TextKind::Double, 16},
    {'Y', TextKind::Int64, 16},
});

std::string importedName(std::string_view stored, CodePage page) {
    std::string name = toLowerCz(encodeTextCodePage(stored.substr(0, stored.find('\0')), page, internalCodePage()));
    // Blanks at the end go before the next step would turn them into underscores. For a name of
    // blanks only, the search gives `npos`, and adding 1 makes it 0, so the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Digits are kept except in first place: "2nd-name" becomes "_nd_name".
        if (!isLetter(name[i]) && (i == 0 || name[i] < '0' || name[i] > '9')) name[i] = '_';
    }
    return name;
}

ItemDescriptor importedField(std::string_view field, const FieldForm& form, int codePage) {
    constexpr int kDecimalsMask = 31;
    constexpr int kImpliedDecimals = 4;

    const char letter = field[form.nameBytes];
    // Read as unsigned, since a length above 127 would otherwise turn negative where `char` is
    // signed.
    const int length = static_cast<std::uint8_t>(field[form.lengthField]);
    // The item starts as text of the field's length, and the early returns below rely on this: a
    // field that is not understood is still carried along as bytes.
    ItemDescriptor item{.name = importedName(field.substr(0, form.nameBytes), codePageOf(codePage)),
                        .type = ItemType::Text,
                        .length = length,
                        .display = {.widthCode = static_cast<std::int16_t>(length)}};
    if (letter == 'M' || letter == 'G') {
        item.setKind(ItemType::DbfMemo, ItemSubtype::variant(letter == 'G'));
        item.display.widthCode = letter == 'G' ? 0 : kDbfReferenceBytes;
        return item;
    }
    const auto known = std::ranges::find(kFieldLetters, letter, &FieldLetter::letter);
    if (known == kFieldLetters.end()) return item;
    // Some dialects give these letters to fields of another nature, which are then only bytes to us.
    const bool isBinary = known->width > 0;
    // A width in the table marks a binary field, whose length must be exact: 4 bytes for 'I' and 8
    // for the others. A 'B' field of 10 bytes therefore stays text.
    if (isBinary && length != (known->kind == TextKind::Int32 ? 4 : 8)) return item;

    item.subtype = known->kind;
    // The stored length says nothing about the room on the screen: an 'I' field has 4 bytes but is
    // shown 11 wide.
    if (isBinary) item.display.widthCode = static_cast<std::int16_t>(known->width);
    if (letter == 'C') item.display.picture = ItemPicture::labelMark(':');
    // This relies on the order of `TextKind`: the kinds from `Double` on are taken to have
    // decimals. A new kind must be placed accordingly.
    if (known->kind == TextKind::Number || known->kind >= TextKind::Double) {
        item.decimals = field[form.lengthField + 1] & kDecimalsMask;
        // An 'O' field gets 4 decimals whatever its description says, a 'Y' field only when none
        // are given.
        if (letter == 'O' || (letter == 'Y' && item.decimals == 0)) item.decimals = kImpliedDecimals;
    }
    return item;
}

void chooseDbfSeparators(std::vector<ItemDescriptor>& items) {
    constexpr int kLabelWidth = 15;
    int column = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int width = std::abs(items[i].display.widthCode) + kLabelWidth;
        // Each field counts with its width and 15 for the label. On 80 columns, fields 30 wide
        // take 45 each, so the second would end at 90 and starts a new line. The break is noted on
        // the item before it, which is why the first field is left out.
        if (i > 0 && column + width > settings().screen.columns) {
            items[i - 1].display.separator = kNewLineSeparator;
            column = 0;
        }
        column += width;
    }
}

char letterOf(const ItemDescriptor& item) {
    if (item.type == ItemType::DbfMemo) return item.subtype.isVariant() ? 'G' : 'M';
    const auto known = std::ranges::find(kFieldLetters, item.textKind(), &FieldLetter::kind);
    // Where several letters share a kind, the search finds the first, such as 'N' and not 'F'. A
    // kind outside the table, such as a period, is written as characters.
    return known == kFieldLetters.end() ? 'C' : known->letter;
}

std::uint8_t versionOf(DbfMemoKind kind) {
    if (kind == DbfMemoKind::None) return kPlainVersion;
    if (kind == DbfMemoKind::Terminated) return kTerminatedMemoVersion;
    // Both kinds from `Fpt` on share one version; `encodeDbfChange` tells them apart by the year.
    return kind < DbfMemoKind::Fpt ? kCountedMemoVersion : kFptVersion;
}

std::uint8_t languageOf(int codePage) {
    if (codePageOf(codePage) == CodePage::Windows1250) return kWindows1250Language;
    // 0 stands for a page without a number here, and `adaptLayoutForDbf` tests for it.
    return codePageOf(codePage) == CodePage::Cp852 ? kCp852Language : 0;
}

void makeField(ItemDescriptor& item, TextKind kind, int length) {
    item.setKind(ItemType::Text, kind);
    // A field's length is stored in one byte, and a field of length 0 would hold nothing.
    item.length = std::clamp(length, 1, kMaxFieldBytes);
}

/// False for an item that dBase cannot hold.
[[nodiscard]] bool adaptItem(ItemDescriptor& item, DbfMemoKind memoKind) {
    const int width = std::abs(splitWidthCode(item.display.widthCode).width);
    switch (item.type) {
        case ItemType::Text: makeField(item, item.textKind(), item.length); break;
        case ItemType::PackedName:
        case ItemType::WideText:
        case ItemType::VariableText: makeField(item, TextKind::Plain, width > 0 ? width : item.length); break;
        case ItemType::Integer:
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::Binary: makeField(item, TextKind::Number, width); break;
        // The width of these digits leaves out the decimal point, which needs a byte in the text:
        // a width of 8 with 2 decimals becomes 9.
        case ItemType::Digits: makeField(item, TextKind::Number, width + (item.decimals > 0)); break;
        case ItemType::CodeList:
            // The length of such an item counts bits. With 4 of them the highest value is 15, so
            // the field gets 2 digits, while the shown width becomes 4.
            makeField(item, TextKind::Number, static_cast<int>(std::to_string((1 << item.length) - 1).size()));
            item.display.widthCode = static_cast<std::int16_t>(item.length);
            break;
        case ItemType::ShortPeriod:
        case ItemType::Period: makeField(item, TextKind::Period, kPeriodBytes); break;
        case ItemType::ShortDate:
        case ItemType::Date: makeField(item, TextKind::Date, kDateBytes); break;
        case ItemType::DateTime:
            // Only tables with an ".FPT" file get the date and time in 8 binary bytes; the others
            // hold them as text.
            if (memoKind >= DbfMemoKind::Fpt) {
                makeField(item, TextKind::DateTime, sizeof(std::int64_t));
            } else {
                makeField(item, TextKind::Period, kStampTextLength);
            }
            break;
        case ItemType::Memo:
        case ItemType::Picture:
        case ItemType::File:
            // The argument is worked out before `setKind` replaces the type, so pictures and files
            // get the variant that is written as 'G', and memos the plain one.
            item.setKind(ItemType::DbfMemo, ItemSubtype::variant(item.type != ItemType::Memo));
            [[fallthrough]];
        case ItemType::DbfMemo: item.length = kDbfReferenceBytes; break;
        default: return false;
    }
    // The dBase layout knows whole bytes only, so positions of bits and arrays must not remain.
    item.bitPosition = item.arrayCount = 0;
    item.values.reset();
    return true;
}

ItemSpecification revertedItem(const ItemDescriptor& item) {
    constexpr int kWidestNumber = 18;
    ItemSpecification own{.name = item.name, .code = "re", .length = item.length};
    // The order of the tests matters: memos, dates and periods have codes of their own and must be
    // settled before the rest is taken for a number.
    if (item.type == ItemType::DbfMemo) return {.name = item.name, .code = item.subtype.isVariant() ? "so" : "tx"};
    if (item.holdsDateTime()) return {.name = item.name, .code = "dt"};
    if (item.holdsDate()) return {.name = item.name, .code = "nd", .length = kDateBytes + 2};
    if (item.holdsPeriod()) return {.name = item.name, .code = "no", .length = kPeriodBytes + 1};
    if (item.holdsText()) return own;
    // Only a dBase number field tells its width by its length; an own item's subtype is no text kind.
    const bool numberField = item.type == ItemType::Text && item.textKind() == TextKind::Number;
    // A number field of 9 bytes with 2 decimals loses one for the point and leaves 8 digits, 6 of
    // them before it. A binary number has no such length and gets 18 digits in all.
    const int digits = numberField ? item.length - (item.decimals > 0) : kWidestNumber;
    own.code = "dd";
    own.length = std::max(digits - item.decimals, 1);
    own.decimals = item.decimals;
    return own;
}

void dropSystemItems(RelationDefinition& definition) {
    definition.items.resize(definition.ownItems().size());
    definition.trailerItemCount = 0;
    definition.trailer = TrailerKind::None;
    // The deletion mark of a dBase layout counts as an ordinary item, so it is found by type and
    // name. Left in place, it would be there twice after `layoutDbfItems`.
    std::erase_if(definition.items, [](const ItemDescriptor& item) {
        return item.type == ItemType::Integer && item.name == kDeletionMarkName;
    });
}

}  // namespace

std::optional<DbfHeader> decodeDbfHeader(std::string_view bytes) {
    ByteReader reader(bytes);
    const std::uint8_t version = reader.u8();
    const std::uint8_t year = reader.u8();
    // Members in braces are initialised in order, so the header's length is read before the
    // record's, which follows it directly.
    DbfHeader header{.headerBytes = reader.seek(kHeaderLengthField).u16(), .recordBytes = reader.u16()};
    // One test after all the reads also covers input that is too short. A header no longer than
    // its fixed part has no room for fields.
    if (!reader.ok() || header.headerBytes <= DbfHeader::kBytes || header.recordBytes == 0) return std::nullopt;

    if (version == kTerminatedMemoVersion) header.memoKind = DbfMemoKind::Terminated;
    if (version == kCountedMemoVersion) header.memoKind = DbfMemoKind::Counted;
    // Two kinds share this version. One counts its years from 1900, so 2024 is 124; the other
    // writes two digits, here 24, and stays below 100.
    if (version == kFptVersion) header.memoKind = year >= kCentury ? DbfMemoKind::FptLater : DbfMemoKind::Fpt;
    if (version >= kFirstLaterVersion && version <= kLastLaterVersion) header.memoKind = DbfMemoKind::FptLater;
    return header;
}

void layoutDbfItems(RelationDefinition& definition) {
    definition.kind = TableKind::Dbf;
    definition.hasArrays = false;
    // The first byte of a record is the deletion mark. Fields of 10 and 8 bytes then start at 1
    // and 11, and the record has 19 bytes.
    definition.recordBytes = 1;
    for (ItemDescriptor& item : definition.items) {
        item.offset = definition.recordBytes;
        definition.recordBytes += item.valueBytes();
    }
    definition.variable = {.fixedBytes = definition.recordBytes};
    // Appended after the loop, so that the mark gets no bytes of its own.
    definition.items.push_back(deletionMarkItem());
    definition.items.back().bitPosition = kDeletionBitPosition;
}

bool hasDbfDeletionMark(const RelationDefinition& definition) {
    if (definition.grouped || definition.isIndex) return false;
    const ItemDescriptor* mark = definition.findItem(kDeletionMarkName);
    // Recognises just the item that `layoutDbfItems` appends; an item that shares only its name
    // does not count.
    return mark && mark->type == ItemType::Integer && mark->offset == 0 && mark->bitPosition == kDeletionBitPosition;
}

std::optional<RelationDefinition> importDbfDefinition(std::string_view header) {
    const auto head = decodeDbfHeader(header);
    // Decoding needs only the first bytes, so the size is tested here before the language byte is
    // read.
    if (!head || header.size() < DbfHeader::kBytes) return std::nullopt;
    const auto language = static_cast<std::uint8_t>(header[kLanguageField]);
    const CodePage page = language == kWindows1250Language ? CodePage::Windows1250
                          : language == kCp852Language     ? CodePage::Cp852
                                                           : internalCodePage();
    const FieldForm& form = (header[0] & kDialectMask) == kLongNameDialect ? kLongNameFields : kUsualFields;

    RelationDefinition definition{.dbfMemoKind = head->memoKind};
    // Ends at the closing byte, or where a whole description no longer fits into the given bytes.
    for (std::size_t at = form.first; at + form.bytes <= header.size() && header[at] != kFieldsEnd; at += form.bytes) {
        definition.items.push_back(importedField(header.substr(at, form.bytes), form, static_cast<int>(page)));
    }
    chooseDbfSeparators(definition.items);
    layoutDbfItems(definition);
    // A length of 1 means that no field was found. Fields that need more room than the record has
    // contradict the header.
    if (definition.recordBytes == 1 || definition.recordBytes > static_cast<int>(head->recordBytes))
        return std::nullopt;
    // The header's length wins over the sum of the fields, since a record can have more bytes
    // after its last field and the next one starts behind them.
    definition.recordBytes = static_cast<int>(head->recordBytes);
    setDefinitionCodePage(definition, static_cast<int>(page));
    return definition;
}

std::string encodeDbfChange(DbfMemoKind memoKind, RecordNumber count) {
    // The one kind of ".FPT" table counts its years in two digits, which tells it from the other.
    const Date today = updateDateTime().date;
    // The year 2024 is written as 24 for `Fpt` and as 124 otherwise, which `decodeDbfHeader`
    // relies on.
    const int year = memoKind == DbfMemoKind::Fpt ? today.year % kCentury : today.year - kBaseYear;
    return ByteWriter().u8(year).u8(today.month).u8(today.day).u32(static_cast<std::uint32_t>(count)).take();
}

std::string encodeDbfHeader(const RelationDefinition& definition) {
    ByteWriter fields;
    for (const ItemDescriptor& item : definition.items) {
        // The deletion mark is an integer item and so is passed over; its byte is counted in the
        // record's length but has no description.
        if (item.type != ItemType::Text && item.type != ItemType::DbfMemo) continue;
        const std::size_t start = fields.size();
        const std::string name =
            encodeTextCodePage(toUpperCz(item.name), internalCodePage(), codePageOf(item.codePage));
        // The usual form is written even for a table that was read with long names. The padding is
        // measured from the start of this field, so the length falls into its place.
        fields.fixedText(name, kUsualFields.nameBytes).u8(letterOf(item)).padTo(start + kUsualFields.lengthField);
        const bool hasDecimals = item.textKind() == TextKind::Number || item.textKind() >= TextKind::Double;
        fields.u8(item.valueBytes()).u8(hasDecimals ? item.decimals : 0).padTo(start + kUsualFields.bytes);
    }
    fields.u8(kFieldsEnd);

    // A table without outside items is written as a plain one, whatever memo kind the definition
    // names.
    const DbfMemoKind memoKind = definition.hasOutsideItems() ? definition.dbfMemoKind : DbfMemoKind::None;
    ByteWriter header;
    header.u8(versionOf(memoKind)).bytes(encodeDbfChange(memoKind, 0));
    // The fields are encoded first because their size goes in here. It includes the closing byte:
    // two fields add 65 bytes to the fixed part.
    header.u16(DbfHeader::kBytes + fields.size()).u16(definition.recordBytes);
    header.padTo(kLanguageField).u8(languageOf(definition.codePage)).padTo(DbfHeader::kBytes);
    return header.bytes(fields.view()).take();
}

void adaptLayoutForDbf(RelationDefinition& definition) {
    if (definition.kind == TableKind::Dbf) return;
    dropSystemItems(definition);
    std::vector<ItemDescriptor> fields;
    for (ItemDescriptor& item : definition.items) {
        item.place.path.clear();
        // Items that dBase cannot hold are left out of the table without an error.
        if (adaptItem(item, definition.dbfMemoKind)) fields.push_back(std::move(item));
    }
    definition.items = std::move(fields);
    definition.grouped = false;
    definition.entries.clear();
    // Asked only after the items have been adapted. Memos need a file, so a definition that names
    // no kind gets the terminated one.
    if (definition.dbfMemoKind == DbfMemoKind::None && definition.hasOutsideItems()) {
        definition.dbfMemoKind = DbfMemoKind::Terminated;
    }
    layoutDbfItems(definition);

    // An ".FPT" table always names its code page, and only two of ours have a name there.
    const bool needsNamedPage = definition.dbfMemoKind >= DbfMemoKind::Fpt && languageOf(definition.codePage) == 0;
    setDefinitionCodePage(definition, needsNamedPage ? static_cast<int>(CodePage::Cp852) : definition.codePage);
}

bool revertDbfLayout(RelationDefinition& definition) {
    if (definition.kind != TableKind::Dbf) return true;
    dropSystemItems(definition);
    // Only the name is taken over, with the internal code page; the items are compiled into a
    // fresh definition, as the dBase offsets and types do not apply there.
    RelationDefinition own{.codePage = static_cast<int>(internalCodePage()), .name = definition.name};
    for (const ItemDescriptor& item : definition.items) {
        // After a failure here the definition keeps its dBase kind, but its deletion mark is
        // already gone.
        if (!compileItemType(own, revertedItem(item))) return false;
    }
    definition = std::move(own);
    return layoutRecordItems(definition);
}

}  // namespace tuvak::inline tables
