/*
 * Reads the lines of a definition into a RelationDefinition and writes them back in the same
 * order: header, item lines, a line with "$", value lists, expressions. RdfReader uses up its
 * lines from the front while each step fills the one definition it holds, and later steps rely on
 * flags the header has set. The first error ends the reading, and readRdfFile alone reports it.
 * Meaning that depends on the item type is left to wordsOfItem and itemOfWords, apart from a few
 * numbers that only the text uses.
 */
#include "tables/format/rdf_text.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"
#include "tables/format/dbf_definition.h"
#include "tables/format/item_words.h"

namespace tuvak::inline tables {
namespace {

// In the text these two have numbers of their own.
constexpr int kMayBeEmptyType = 16;
// Neither number passes itemOfWords: 16 is not a stored type and 32 does not fit the type bits. So
// readItem replaces both before it calls there.
constexpr int kDateWithHourType = 32;
/// One number holds the decimals and the bit position.
constexpr int kDecimalsFactor = 100;
// The largest value of a 5-bit field; the one below is that of the 11-bit length.
constexpr int kMaxFieldValue = 31;
constexpr int kMaxLength = 2047;

[[nodiscard]] bool isByteAddressed(ItemType type) { return type == ItemType::Text || type == ItemType::PictureName; }

// ---- Reading

class RdfReader {
public:
    // Keeps a view of the lines, not a copy, so they must outlive the reader.
    explicit RdfReader(std::span<const std::string> lines) : lines_(lines) {}

    Error read();
    // Moves the definition out, so call it once, and after read() has returned no error.
    RelationDefinition take() { return std::move(definition_); }

private:
    std::optional<TextCursor> nextLine();
    Error readHeader(TextCursor line);
    Error readItem(TextCursor line);
    Error readValueList(ItemDescriptor& item);
    Error readExtraData();
    void measureRecord();

    std::span<const std::string> lines_;
    RelationDefinition definition_{.codePage = static_cast<int>(internalCodePage())};
};

std::optional<TextCursor> RdfReader::nextLine() {
    if (lines_.empty()) return std::nullopt;
    // The exchange stores the shortened span and returns the old one, whose front is the line
    // wanted. An empty result means the lines have run out, which differs from a blank line.
    return TextCursor(std::exchange(lines_, lines_.subspan(1)).front());
}

Error RdfReader::readHeader(TextCursor line) {
    // A missing number counts as 0, which the range check at the end refuses.
    definition_.recordBytes = line.readInteger().value_or(0) * kWordBytes;
    if (line.accept('#')) definition_.kind = TableKind::FixedText;
    // A dot marks an odd length, whose word count was rounded up: 11 words with a dot are 21
    // bytes.
    if (line.accept('.')) --definition_.recordBytes;
    definition_.nameWidth = std::clamp(line.readInteger().value_or(1) * kWordBytes, kWordBytes, kGroupedNameWidth);
    // Flags may come in any order and unknown ones are passed over. A slash ends them, because the
    // tree shape starts there.
    while (line.skipBlanks() != '\0' && line.peek() != '/') {
        const char flag = line.take();
        definition_.hasArrays |= flag == '!';
        definition_.caseSensitive |= flag == '&';
        // The journal sign wins over the stamps sign whichever comes first: this line overwrites,
        // the next one fills in only when nothing is set.
        if (flag == '+') definition_.trailer = TrailerKind::Journal;
        if (flag == '~' && definition_.trailer == TrailerKind::None) definition_.trailer = TrailerKind::Stamps;
    }
    readTreeShape(line, definition_);
    return definition_.recordBytes > 0 && definition_.recordBytes <= kMaxRecordBytes ? Error::None : Error::BadItemLine;
}

Error RdfReader::readItem(TextCursor line) {
    const std::string_view name = line.takeUntil(" [");
    int arrayCount = 0;
    if (line.accept('[')) {
        // A missing count becomes -1 and is refused. So is a bracket in a definition whose header
        // lacked the array sign, which is why the header must be read first. A count of 0 passes
        // and means no array.
        arrayCount = line.readCount().value_or(-1);
        if (!definition_.hasArrays || arrayCount < 0 || arrayCount > kMaxArrayCount || !line.accept(']')) {
            return Error::BadItemCount;
        }
    }
    if (name.empty() || name.size() > kGroupedNameWidth) return Error::BadItemCount;

    bool complete = true;
    // Takes the next number and remembers in `complete` whether it was there and in range. Reading
    // goes on with 0 after a failure, so one check behind all the fields is enough.
    const auto next = [&](int least = INT16_MIN, int most = UINT16_MAX + 1) {
        const auto number = line.readInteger();
        complete &= number && *number >= least && *number <= most;
        return number.value_or(0);
    };
    // The braces are evaluated in order, which keeps the reads in step with the line. Offsets in
    // the text count from 1, so 5 means word 4, and 0 gives -1 for now.
    ItemWords words{.type = next(1), .subtype = line.accept('/') ? next(0, kMaxFieldValue) : 0, .offset = next(0) - 1};
    // 205 stands for 2 decimals and bit position 5; the largest number allowed is 3131.
    const int places = next(0, kMaxFieldValue * kDecimalsFactor + kMaxFieldValue);
    words.position = places % kDecimalsFactor;
    words.decimals = places / kDecimalsFactor;
    // A variable text may exceed the usual limit here because itemOfWords replaces its length by
    // that of the width code.
    words.length = next(0, words.type == static_cast<int>(ItemType::VariableText) ? UINT16_MAX : kMaxLength);
    words.picture = static_cast<std::int16_t>(next());
    words.widthCode = static_cast<std::int16_t>(next());
    words.separator = static_cast<std::uint16_t>(next());
    if (words.type == kMayBeEmptyType) {
        words.type = static_cast<int>(ItemType::Decimal);
        words.link = 1;
    } else if (words.type == kDateWithHourType) {
        words.type = static_cast<int>(ItemType::Date);
        words.subtype = 1;
    }

    // Anything left on the line spoils it just as a missing number does.
    auto item = complete && line.skipBlanks() == '\0' ? itemOfWords(words) : std::nullopt;
    if (!item) return Error::BadItemLine;
    item->name = name;
    item->arrayCount = arrayCount;
    // Replaces whatever code page itemOfWords drew from the position or subtype, since the text
    // does not carry one.
    item->codePage = definition_.codePage;
    // An offset written as 0 has become a negative number of bytes by now.
    if (item->type == ItemType::Computed) item->offset = 0;
    if (item->isTimeOfDay()) item->decimals = 0;
    definition_.items.push_back(std::move(*item));
    return Error::None;
}

Error RdfReader::readValueList(ItemDescriptor& item) {
    auto line = nextLine();
    // A missing line and a line without a number both give -1. A count of 0 is valid and makes an
    // empty list.
    const int count = line ? line->readInteger().value_or(-1) : -1;
    if (count < 0) return Error::BadValueListHead;
    std::vector<ValueList::Entry> entries;
    while (std::ssize(entries) < count) {
        line = nextLine();
        if (!line) return Error::BadValueList;
        // An entry without a code gets its place in the list, counted from 1, so the third one
        // gets 3.
        const auto code = static_cast<std::uint16_t>(line->readInteger().value_or(std::ssize(entries) + 1));
        const char first = line->skipBlanks();
        std::string text(TextCursor::isQuote(first) || first == '@' ? line->takeQuoted() : line->rest());
        // A text may hold its own quote, so only the last one closes it.
        if (TextCursor::isQuote(first) && line->rest().ends_with(first)) {
            (text += first) += line->rest().substr(0, line->rest().size() - 1);
        }
        // A leading at sign stands for a leading blank.
        if (text.starts_with('@')) text.front() = ' ';
        entries.push_back({code, std::move(text)});
    }
    setValueList(item, std::move(entries));
    return Error::None;
}

/// Behind the end line stand the value lists and then the expressions, each in the order of the items.
Error RdfReader::readExtraData() {
    std::shared_ptr<const ValueList> previous;
    for (ItemDescriptor& item : definition_.items) {
        if (item.type != ItemType::CodeList) continue;
        // Width code 0 means that the item shares the list of the code list before it. The first
        // such item has none to share and stays without values.
        if (item.display.widthCode == 0) {
            item.values = previous;
        } else if (const Error error = readValueList(item); error != Error::None) {
            return error;
        }
        previous = item.values;
    }
    // Needs a loop of its own, because all the value lists stand before the first expression.
    for (ItemDescriptor& item : definition_.items) {
        if (item.type != ItemType::Computed) continue;
        const auto line = nextLine();
        if (!line) return Error::EmptyItemText;
        item.formula.text = trim(line->rest());
    }
    return Error::None;
}

void RdfReader::measureRecord() {
    // The text's record length does not include stamps that are added here by the setting, so the
    // record grows along with the trailer.
    if (definition_.trailer == TrailerKind::None && settings().tables.trailer && definition_.kind == TableKind::Own) {
        definition_.trailer = TrailerKind::Stamps;
        definition_.recordBytes += trailer_field::kBytes;
    }
    VariablePart& variable = definition_.variable;
    int textBytes = 0;
    for (const ItemDescriptor& item : definition_.items) {
        if (item.type != ItemType::VariableText) continue;
        // The length bytes begin at the first variable text and are taken to follow one another
        // from there.
        if (variable.empty()) variable.lengthsStart = variable.lengthsEnd = item.offset;
        variable.lengthsEnd += item.storageBytes();
        // Capped at each step, so that many long texts cannot overflow the sum.
        textBytes = std::min(textBytes + item.storageBytes() * item.length, kMaxRecordBytes);
    }
    // The text's share is rounded up to whole words: 33 bytes count as 34, so a record of 100
    // bytes has 66 fixed ones.
    variable.fixedBytes = definition_.recordBytes - textBytes - textBytes % kWordBytes;
}

Error RdfReader::read() {
    auto line = nextLine();
    Error error = line ? readHeader(*line) : Error::BadItemLine;
    while (error == Error::None) {
        line = nextLine();
        // Lines that end before the "$" are reported as a wrong count, not as a bad line.
        if (!line) return Error::BadItemCount;
        if (line->peek() == '$') break;
        error = readItem(*line);
    }
    if (error != Error::None) return error;
    // A definition made from a dBase header: an own table must be given a layout of its own for it.
    if (definition_.kind == TableKind::Own && hasDbfDeletionMark(definition_)) definition_.kind = TableKind::Dbf;
    // Has to wait until the kind is settled, since only an own table may be given stamps.
    measureRecord();
    return readExtraData();
}

// ---- Writing

/// Right-aligned, and never touching the number before it.
std::string column(int value, int width) {
    const std::string digits = std::to_string(value);
    // 42 in width 5 gets three blanks; 12345 in width 3 still gets one, so readItem can tell the
    // numbers apart.
    return std::string(std::max(width - static_cast<int>(digits.size()), 1), ' ') + digits;
}

std::string headerLine(const RelationDefinition& definition, std::string_view treeCode) {
    std::string line = intToDec(definition.recordBytes / kWordBytes, 5) + column(definition.nameWidth / kWordBytes, 4);
    if (definition.hasArrays) line += '!';
    if (definition.trailer != TrailerKind::None) line += definition.trailer == TrailerKind::Journal ? '+' : '~';
    if (definition.caseSensitive) line += '&';
    return line += treeCode;
}

// The counterpart of readItem: starts from the packed words and puts back the numbers and
// conventions of the text.
std::string itemLine(const ItemDescriptor& item, const RelationDefinition& definition) {
    constexpr std::size_t kArrayColumns = 5;

    ItemWords words = wordsOfItem(item);
    if (item.mayBeEmpty) words.type = kMayBeEmptyType;
    if (item.type == ItemType::Date && !item.subtype.isPlain()) words.type = kDateWithHourType;
    // Type 32 already tells of a date's hour, and for a code list this field holds the code page,
    // which the text leaves out.
    if (item.type == ItemType::Date || item.type == ItemType::CodeList) words.subtype = 0;
    // The code page is that of whoever reads the text.
    if (isByteAddressed(item.type) || item.isOutside() || item.type == ItemType::VariableText) words.position &= 1;
    // Replaces the end of the length bytes, which wordsOfItem put here and the reader ignores.
    if (item.type == ItemType::VariableText) words.length = kWordBits;

    std::string line = item.name;
    if (item.arrayCount > 0) line += '[' + intToDec(item.arrayCount, -3) + ']';
    // Taking the larger size keeps a name that is wider than its column from being cut.
    line.resize(std::max(line.size(), definition.nameWidth + (definition.hasArrays ? kArrayColumns : 0)), ' ');
    line += column(words.type, 3) + (words.subtype != 0 ? '/' + std::to_string(words.subtype) : "  ");
    line += column(item.type == ItemType::Computed ? 0 : words.offset + 1, 6);
    line += column(words.decimals * kDecimalsFactor + words.position, 5) + column(words.length, 5);
    return line + column(words.picture, 4) + column(words.widthCode, 5) + column(words.separator, 4);
}

}  // namespace

std::optional<RelationDefinition> readRdfFile(std::span<const std::string> lines) {
    RdfReader reader(lines);
    if (const Error error = reader.read(); error != Error::None) {
        raiseRuntimeError(error);
        return std::nullopt;
    }
    return reader.take();
}

std::vector<std::string> writeRdfText(const RelationDefinition& definition, std::string_view treeCode) {
    std::vector<std::string> lines{headerLine(definition, treeCode)};
    for (const ItemDescriptor& item : definition.ownItems()) lines.push_back(itemLine(item, definition));
    lines.emplace_back("$");
    for (const ItemDescriptor& item : definition.items) {
        // A list with width code 0 must not be written: readExtraData expects no lines for it and
        // shares the list before.
        if (!item.values || item.display.widthCode == 0) continue;
        lines.push_back(column(static_cast<int>(item.values->entries.size()), 4));
        for (const ValueList::Entry& entry : item.values->entries) {
            // Blanks at the end can go because setValueList pads again. A quote inside the text
            // needs no escape, as the last one on the line closes it.
            lines.push_back(intToDec(entry.code, 5) + " \"" + std::string(trimRight(entry.text)) + '"');
        }
    }
    for (const ItemDescriptor& item : definition.items) {
        if (item.type == ItemType::Computed) lines.push_back(item.formula.text);
    }
    return lines;
}

void readTreeShape(TextCursor& text, RelationDefinition& definition) {
    if (text.peek() != '/' || !TextCursor::isDigit(text.peek(1))) return;
    // The first number may stand alone: "/5" sets the levels and leaves the entry code as it was.
    // "/5/3" sets both, and a second digit other than 3 counts as 2.
    definition.treeLevels = text.take(2)[1] - '0';
    if (text.peek() != '/' || !TextCursor::isDigit(text.peek(1))) return;
    definition.treeEntryCode = text.take(2)[1] == '3' ? 3 : 2;
}

void setValueList(ItemDescriptor& item, std::vector<ValueList::Entry> entries) {
    if (item.display.widthCode == 0) {
        // Starting at 1 gives an empty list, or one of blanks only, a width of one column.
        std::size_t longest = 1;
        for (const ValueList::Entry& entry : entries) longest = std::max(longest, trimRight(entry.text).size());
        item.display.widthCode = static_cast<std::int16_t>(std::min<std::size_t>(longest, kMaxLength));
    }
    int width = std::abs(splitWidthCode(item.display.widthCode).width);
    // Entries take whole words, because stored definitions give the places of lists in words. A
    // width of 5 is stored as 6, while the width code stays 5.
    width += width % kWordBytes;
    for (ValueList::Entry& entry : entries) entry.text.resize(width, ' ');
    item.values = std::make_shared<ValueList>(ValueList{width, std::move(entries)});
}

}  // namespace tuvak::inline tables
