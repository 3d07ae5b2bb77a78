#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tuvak::inline tables {

class RecordExpression;
struct MemoSlot;

/// How an item is stored. The numbers are those of the file formats; the two-letter codes of a
/// structure description map onto them in item_types.h.
enum class ItemType : std::uint8_t {
    None = 0,
    Integer = 1,        ///< "cc": unsigned bit field; subtype 1 ("hm") is a time of day as HHMM
    Text = 2,           ///< "re": `length` bytes; the subtype is a `TextKind`
    ShortPeriod = 3,    ///< "mr": 12-bit month number counted from 1840
    Decimal = 4,        ///< "dd": `length` words; the subtype is a `DecimalKind`
    Digits = 5,         ///< "bc": `length` decimal digits, four to a word, lowest nibble first
    Computed = 6,       ///< an expression over the record; the subtype is a `ComputedKind`
    CodeList = 9,       ///< "kn": bit field with a `ValueList`
    ShortDate = 10,     ///< "da": 16-bit day number counted from 1830
    PackedName = 11,    ///< "pz": `length` radix-40 characters, three to a word
    Binary = 12,        ///< "c2": signed integer of `length` bytes
    WideText = 13,      ///< "ut": `length` UTF-16 characters
    Date = 14,          ///< "nd": 16-bit day number from 1900; subtype 1 ("sd"): year and hour index
    Period = 15,        ///< "no": 12-bit month number counted from 1900
    LongDecimal = 17,   ///< "fp": a `Decimal` of four words
    DateTime = 18,      ///< "dt": year, hour index, tenths of a second within the hour
    Counter = 19,       ///< "cv": the record counter, or a signed packed decimal without a trailer;
                        ///< subtype 1: one of `length` bytes in a text table
    VariableText = 21,  ///< "rv": a length byte in the fixed part and the text behind that part
    Memo = 22,          ///< "tx": offset and length of a text kept outside the record
    Picture = 23,       ///< "ob": as `Memo`, binary
    File = 24,          ///< "so": as `Memo`, binary
    DbfMemo = 25,       ///< "me": block number in a dBase memo file, as 10 characters
    Opaque = 26,        ///< "mo": bytes that are only moved
    PictureName = 27,   ///< "os": a text that names a picture
    Spare = 29,         ///< "xy": bytes that are only moved
};

/// Subtypes of `ItemType::Text`; all but the first come from dBase fields.
enum class TextKind : std::uint8_t {
    Plain = 0,
    Number = 2,
    Date = 3,    ///< yyyymmdd
    Period = 4,  ///< yyyymm; in 15 characters a date with time, yyyymmddhhmmsst
    Logical = 5,
    Int32 = 6,
    DateTime = 7,  ///< Julian day and milliseconds
    Double = 8,
    Int64 = 9,
};

/// Subtypes of `ItemType::Decimal`.
enum class DecimalKind : std::uint8_t {
    Groups = 0,  ///< 16-bit words in base 10,000, most significant first
    Int32 = 1,
    Native = 2,  ///< the image of a `NumericValue`
};

/// Subtypes of `ItemType::Computed`.
enum class ComputedKind : std::uint8_t { Number = 0, Text = 1, Period = 2, Date = 3, DateTime = 4 };

/// The byte that refines an item's type. Stored definitions and programs see it as a number; inside, it is read
/// through the view that fits the type: a `TextKind`, a `DecimalKind`, a `ComputedKind`, or the one variant that the
/// other types know (a time of day, a date with its hour, a one-byte counter of a text table, an outside item that is
/// binary, a picture name that stands for its picture).
class ItemSubtype {
public:
    constexpr ItemSubtype() = default;
    constexpr explicit ItemSubtype(std::uint8_t byte) : byte_(byte) {}
    constexpr ItemSubtype(TextKind kind) : byte_(static_cast<std::uint8_t>(kind)) {}
    constexpr ItemSubtype(DecimalKind kind) : byte_(static_cast<std::uint8_t>(kind)) {}
    constexpr ItemSubtype(ComputedKind kind) : byte_(static_cast<std::uint8_t>(kind)) {}
    /// The variant of a type that has one; `plain` is its ordinary form.
    static constexpr ItemSubtype variant(bool is = true) { return ItemSubtype(static_cast<std::uint8_t>(is)); }

    /// As files and programs see it.
    constexpr std::uint8_t byte() const { return byte_; }
    [[nodiscard]] constexpr bool isPlain() const { return byte_ == 0; }
    [[nodiscard]] constexpr bool isVariant() const { return byte_ == 1; }

    constexpr TextKind textKind() const { return static_cast<TextKind>(byte_); }
    constexpr DecimalKind decimalKind() const { return static_cast<DecimalKind>(byte_); }
    constexpr ComputedKind computedKind() const { return static_cast<ComputedKind>(byte_); }

    constexpr bool operator==(const ItemSubtype&) const = default;

private:
    std::uint8_t byte_ = 0;
};

/// The texts that the codes of a "kn" item stand for.
struct ValueList {
    struct Entry {
        std::uint16_t code = 0;
        std::string text;  ///< blank-padded to `width`
        bool operator==(const Entry&) const = default;
    };

    int width = 0;  ///< even
    std::vector<Entry> entries;

    const Entry* find(unsigned code) const;
};

/// Where the variable-length texts of a record lie: one length byte each from `lengthsStart` up to
/// `lengthsEnd`, and the texts one after another from `fixedBytes` on.
struct VariablePart {
    int lengthsStart = 0;
    int lengthsEnd = 0;
    int fixedBytes = 0;

    [[nodiscard]] bool empty() const { return lengthsEnd <= lengthsStart; }
    bool operator==(const VariablePart&) const = default;
};

/// One step on the way from the root of a grouped definition down to an item.
struct GroupStep {
    std::uint32_t id = 0;
    std::int16_t level = 0;
    std::uint16_t nodeFlags = 0;
};

inline constexpr int kWordBytes = 2;
inline constexpr int kWordBits = 16;
inline constexpr int kDigitsPerWord = 4;
/// Offset and length of a value outside the record.
inline constexpr int kReferenceBytes = 8;
inline constexpr int kDbfReferenceBytes = 10;
inline constexpr int kStampTextLength = 15;

inline constexpr std::uint16_t kNewLineSeparator = 13;
inline constexpr std::uint16_t kBlankSeparator = ' ';
inline constexpr std::uint16_t kKeptSeparator = '!';

/// Where an item of a grouped definition lies.
struct ItemPlace {
    /// The groups from the top down, then the item itself.
    std::vector<GroupStep> path;
    /// Which node of that path is meant, from 0: the elements of an array are repeated nodes.
    int occurrence = 0;
    /// Whose occurrences are counted: the item's own (0), or those of the group so many steps above it.
    int repeatedAbove = 0;
};

/// The expression of a computed item, as the definition gives it and compiled.
struct ItemFormula {
    std::string text;
    std::shared_ptr<const RecordExpression> compiled;
};

/// The word that a definition keeps beside an item's display width. It means one thing for each kind of use: the
/// character printed between the item's label and its value, the line length of a memo, or, in a value to compare
/// with, that typed input may widen. The definition file keeps the word as it stands.
class ItemPicture {
public:
    constexpr ItemPicture() = default;
    /// As the definition file holds it.
    static constexpr ItemPicture fromWord(std::int16_t word) { return ItemPicture(word); }
    static constexpr ItemPicture labelMark(char mark) { return ItemPicture(static_cast<unsigned char>(mark)); }
    static constexpr ItemPicture memoLineLength(int length) { return ItemPicture(static_cast<std::int16_t>(length)); }
    /// A value to compare with; a listed text ends at "/" and ",", which a doubled one stands for.
    static constexpr ItemPicture comparedValue(bool listed = false) { return ItemPicture(listed ? -' ' : -1); }

    [[nodiscard]] constexpr std::int16_t word() const { return word_; }
    /// The printable character between label and value; `otherwise` when the word is none.
    [[nodiscard]] constexpr char labelMarkOr(char otherwise) const {
        constexpr int kLastPrintable = 255;
        return word_ > ' ' && word_ <= kLastPrintable ? static_cast<char>(word_) : otherwise;
    }
    [[nodiscard]] constexpr bool isComparedValue() const { return word_ < 0; }
    [[nodiscard]] constexpr bool isListedText() const { return word_ == -' '; }
    /// An item of a record, where "@" in typed input keeps the rest of the line, as it does not in a value to compare
    /// with.
    [[nodiscard]] constexpr bool isRecordItem() const { return word_ > 0; }

    constexpr bool operator==(const ItemPicture&) const = default;

private:
    constexpr explicit ItemPicture(std::int16_t word) : word_(word) {}
    std::int16_t word_ = ' ';
};

/// How an item is shown and printed.
struct ItemDisplay {
    std::uint16_t separator = kBlankSeparator;  ///< printed after the value
    ItemPicture picture;
    std::int16_t widthCode = 0;   ///< display width and layout class; negative: not shown
    std::uint16_t attribute = 0;  ///< colour of the value in forms and print formats
};

/// One item (field). A descriptor is complete in itself: a copy of it and a record are all that
/// field_access.h needs, so callers resolve a name once and keep the descriptor.
struct ItemDescriptor {
    std::string name;  ///< without padding
    ItemType type = ItemType::None;
    ItemSubtype subtype;

    /// Byte offset in the table's own record: of the value, of the word that holds a bit field, or
    /// of the length byte of a variable text.
    int offset = 0;
    /// Bit fields: bits above the field in its word. `Digits`: the first nibble. `PackedName`: the
    /// first character of the first word (keys over a part of a name use it).
    int bitPosition = 0;
    /// In the unit of the type: bits, bytes, words, digits or characters (see `ItemType`); of a
    /// variable text its longest.
    int length = 0;
    /// Decimal places; for dates and periods the display form.
    int decimals = 0;
    /// Code page of the stored text, numbered as in runtime/code_page.h.
    int codePage = 0;
    /// Elements of an array; 0 for a single value.
    int arrayCount = 0;
    /// Bytes by which the table's record is moved inside a joined record. The accessors add it.
    int shift = 0;

    ItemDisplay display;

    bool mayBeEmpty = false;     ///< "ds": "?" is stored as the empty value
    bool countsRecords = false;  ///< a `Counter` in a table with a trailer
    VariablePart variable;       ///< for `VariableText`

    std::shared_ptr<const ValueList> values;  ///< for `CodeList`
    ItemFormula formula;                      ///< for `Computed`
    std::shared_ptr<MemoSlot> memoSlot;       ///< for items kept outside the record

    /// Empty outside a grouped definition.
    ItemPlace place;

    /// The type and its subtype, which means something only beside its type: a new type never keeps the old subtype.
    void setKind(ItemType newType, ItemSubtype newSubtype = {}) {
        type = newType;
        subtype = newSubtype;
    }
    /// Where the value lies in the record: its byte offset, and for a bit field or digits the bits above it there.
    void placeAt(int byteOffset, int bitsAbove = 0) {
        offset = byteOffset;
        bitPosition = bitsAbove;
    }
    /// Takes what the item shares with its definition, each only where its type has it: the slot of the values kept
    /// outside the record, the variable part of the record, and for a counter whether the table has a trailer.
    void shareWithDefinition(const std::shared_ptr<MemoSlot>& slot, const VariablePart& part, bool hasTrailer) {
        if (isOutside()) memoSlot = slot;
        if (type == ItemType::VariableText) variable = part;
        countsRecords = type == ItemType::Counter && hasTrailer;
    }

    TextKind textKind() const { return subtype.textKind(); }
    DecimalKind decimalKind() const { return subtype.decimalKind(); }
    ComputedKind computedKind() const { return subtype.computedKind(); }

    [[nodiscard]] bool isGrouped() const { return !place.path.empty(); }
    std::uint32_t id() const { return place.path.empty() ? 0 : place.path.back().id; }

    /// An "hm" item: stored as HHMM, seen as minutes.
    [[nodiscard]] bool isTimeOfDay() const { return type == ItemType::Integer && subtype.isVariant(); }
    /// Types 22 to 25: the record holds only a reference.
    [[nodiscard]] bool isOutside() const { return type >= ItemType::Memo && type <= ItemType::DbfMemo; }
    /// The value lies in `length` bits of one word.
    [[nodiscard]] bool isBitField() const {
        switch (type) {
            case ItemType::Integer:
            case ItemType::CodeList:
            case ItemType::ShortPeriod:
            case ItemType::Period:
            case ItemType::ShortDate: return true;
            case ItemType::Date: return subtype.isPlain();
            default: return false;
        }
    }
    /// Programs see the value as a text (`fetchFieldText`), not as a number (`fetchFieldValue`).
    [[nodiscard]] bool holdsText() const {
        switch (type) {
            case ItemType::Text: return textKind() < TextKind::Number || textKind() == TextKind::Logical;
            case ItemType::Computed: return computedKind() == ComputedKind::Text;
            case ItemType::PackedName:
            case ItemType::WideText:
            case ItemType::VariableText:
            case ItemType::Memo:
            case ItemType::DbfMemo:
            case ItemType::PictureName: return true;
            default: return false;
        }
    }
    [[nodiscard]] bool holdsDate() const;
    [[nodiscard]] bool holdsPeriod() const;
    [[nodiscard]] bool holdsDateTime() const;

    /// Bytes that one value takes at `offset`; 2 for a bit field, 1 for a variable text.
    int valueBytes() const;
    /// Bytes that the whole item takes at `offset`, all array elements included.
    int storageBytes() const;
    /// The longest text that the item can hold.
    int textCapacity() const;
};

/// The descriptor of element `index` (from 1) of an array, itself no array. Index 0, or an item
/// that is no array, gives the item as it is. The caller checks `index <= arrayCount` (error 363).
ItemDescriptor itemElement(const ItemDescriptor& item, int index);

}  // namespace tuvak::inline tables
