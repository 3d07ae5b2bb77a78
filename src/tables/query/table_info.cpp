/*
 * Builds the text lines that describe a table file, and formats items, times, counters and record
 * stamps for display. The report picks one describing function by the file's extension; each of
 * them appends to the same list of lines and tells whether it succeeded. Header facts come first
 * and the structure after them, and the lines gathered so far are dropped when a step fails. The
 * texts come partly from numbered messages, whose runs of "x" are overwritten with numbers.
 */
#include "tables/query/table_info.h"

#include <array>
#include <initializer_list>

#include "host/clock.h"
#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "screen/channels.h"
#include "tables/format/item_types.h"
#include "tables/query/index/index_builder.h"
#include "tables/query/index/multi_index_file.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/own_table.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

namespace tuvak::inline tables {
namespace {

using Lines = std::vector<std::string>;

constexpr int kCountsMessage = 213;
constexpr int kLengthMessage = 214;
constexpr int kChangedMessage = 215;
constexpr int kFreeLengthMessage = 216;
constexpr int kFixedLengthMessage = 217;

constexpr int kCounterDigits = 10;
constexpr int kCounterLineDigits = 9;
constexpr std::size_t kDbfHeadBytes = 12;

/// Writes the numbers over the runs of "x" that stand as words in a text.
std::string fillIn(std::string text, std::initializer_list<std::int64_t> numbers) {
    std::size_t place = 0;
    // With 42, the text "Len xxxx" becomes "Len   42": the blank is at 3, the run ends at 8, so
    // there is room for 4 characters and the digits go to the right. A longer number is written
    // whole and lengthens the text. Numbers without a run left for them are dropped.
    for (const std::int64_t number : numbers) {
        const std::size_t blank = text.find(" x", place);
        if (blank == std::string::npos) break;
        place = std::min(text.find_first_not_of('x', blank + 1), text.size());
        const std::size_t room = place - blank - 1;
        const std::string digits = std::to_string(number);
        text.replace(blank + 1, room, std::string(room - std::min(room, digits.size()), ' ') + digits);
    }
    return text;
}

// The remainder turns a full year into its last two digits, 2024 into 24.
std::string twoDigits(int number) { return intToDec(number % 100, -2); }

std::string countsLine(RecordNumber count, RecordNumber sorted, int codePage) {
    // A negative sorted count is shown as 0. The code page is shown one higher than it is stored,
    // so a stored 1 appears as 2.
    const std::string line = fillIn(msgText(kCountsMessage), {count, std::max<RecordNumber>(sorted, 0), codePage + 1});
    // Code page 0 means that there is none to show, and the line is cut before that part; if the
    // message lacks the word, the whole line stays.
    return codePage != 0 ? line : line.substr(0, line.find(fromUtf8(" Kód")));
}

std::string lengthLine(int recordBytes) { return fillIn(msgTextPadded(kLengthMessage), {recordBytes}); }

std::string fileKind(const TableHeader& header, bool grouped) {
    const std::string cache = header.hasPageMap ? fromUtf8("keš ") : std::string();
    // Without tree levels the records have a fixed length or form an index. Otherwise the text
    // ends with levels and entry code, such as "3/2" for three levels and code 2.
    if (header.treeLevels == 0) return cache + (header.isIndex ? "index      " : msgText(kFixedLengthMessage));
    return cache + (grouped ? fromUtf8("stromová str.") : msgText(kFreeLengthMessage)) + ' ' +
           std::to_string(header.treeLevels) + '/' + std::to_string(header.treeEntryCode);
}

std::string createdLine(const std::string& moment) { return "Tabulka vznikla:      " + moment; }

void addTimes(Lines& lines, const TableHeader& header) {
    const std::string changed = msgText(kChangedMessage);
    lines.push_back(createdLine(formatDateTime(header.createdAt)));
    // The message carries its own date pattern, which is cut off from "yy" on and replaced by the
    // real time.
    lines.push_back(changed.substr(0, changed.find("yy")) + formatDateTime(header.changedAt));
}

void addStructure(Lines& lines, const RelationDefinition& definition) {
    if (definition.trailer == TrailerKind::Journal) lines.push_back(fromUtf8("Tabulka se žurnáluje"));
    lines.emplace_back("Struktura tabulky:");
    for (const ItemDescriptor& item : definition.ownItems()) {
        // A dBase table has its deletion mark as an item of the definition, but the mark isn't a
        // declared field and is left out here.
        if (definition.kind != TableKind::Dbf || item.name != kDeletionMarkName)
            lines.push_back(formatItemDefinition(item, definition));
    }
    if (definition.caseSensitive) lines.emplace_back(" Case sensitive");
}

std::unique_ptr<TableFile> openForReading(const std::string& name) {
    std::unique_ptr<TableFile> file = TableFile::open(name, OpenMode::Read);
    if (!file) reportFileErrorByName(name, Error::FileNotFound);
    return file;
}

struct OwnTableFacts {
    TableHeader header;
    RelationDefinition definition;
};

std::optional<OwnTableFacts> readOwnTable(const std::string& name) {
    const std::unique_ptr<TableFile> file = openForReading(name);
    // The error is raised inside the condition: fail gives false, so a file without a header is
    // reported and the function ends at once.
    if (!file || (!hasTableHeader(*file) && !file->fail(Error::RecordStructuredFile))) return std::nullopt;
    const std::optional<TableHeader> header = readTableFileHeader(*file);
    // The definition is read only with a header at hand, because the header is needed to read it.
    std::optional<RelationDefinition> definition = header ? readStoredDefinition(*file, *header) : std::nullopt;
    return definition ? std::optional(OwnTableFacts{*header, std::move(*definition)}) : std::nullopt;
}

[[nodiscard]] bool describeOwnTable(Lines& lines, const std::string& name) {
    const std::optional<OwnTableFacts> facts = readOwnTable(name);
    if (!facts) return false;
    const auto& [header, definition] = *facts;
    lines.push_back(countsLine(header.recordCount, header.sortedPrefix, header.codePage));
    lines.push_back(lengthLine(header.recordBytes) + fileKind(header, definition.grouped));
    // The last counter is shown only for tables whose records carry a trailer.
    if (definition.trailer != TrailerKind::None)
        lines.push_back("Citac #cv=" + intToDec(header.lastCounter, kCounterDigits));
    addTimes(lines, header);
    addStructure(lines, definition);
    return true;
}

std::string_view dbfVersionName(int version) {
    switch (version) {
        case 0x03:
        case 0x83: return "DBASE III";
        case 0x8B: return "DBASE IV";
        case 0xF5: return "FOX BASE 2.5";
        case 0x30: return "FOX BASE 3.0";
        default: return "Neznamy";
    }
}

[[nodiscard]] bool describeDbfTable(Lines& lines, const std::string& name) {
    const std::unique_ptr<TableFile> file = openForReading(name);
    std::array<std::uint8_t, kDbfHeadBytes> bytes;
    if (!file || (!file->readPlain(0, bytes) && !file->fail(Error::HeaderReadFailed))) return false;
    // The reads must keep the order of the file: version, three date bytes, a four-byte count, two
    // skipped bytes and a two-byte record length, which make up the 12 bytes.
    ByteReader head(textOf(bytes));
    const int version = head.u8();
    const int year = head.u8();
    const int month = head.u8();
    const int day = head.u8();
    // This header holds no sorted count or code page that is read here, so both are given as 0,
    // and the code page is left off the line.
    lines.push_back(countsLine(head.u32(), 0, 0));
    head.skip(sizeof(std::uint16_t));
    lines.push_back(lengthLine(head.u16()) + std::string(dbfVersionName(version)));
    lines.push_back(createdLine(twoDigits(day) + '.' + twoDigits(month) + '.' + twoDigits(year)));
    const DefinitionPtr definition = loadStoredDefinition(name);
    if (definition) addStructure(lines, *definition);
    return definition != nullptr;
}

[[nodiscard]] bool describeMultiIndex(Lines& lines, const std::string& name) {
    const std::unique_ptr<MultiIndexFile> index = MultiIndexFile::open(name, OpenMode::Read);
    if (!index) return false;
    for (const IndexTree& tree : index->trees()) {
        const TableHeader& header = tree.header();
        lines.push_back("Index x" + twoDigits(tree.number()));
        // The record count belongs to the whole file and repeats for each tree; the tree's own
        // count takes the place of the sorted number.
        lines.push_back(countsLine(index->recordCount(), header.recordCount, header.codePage));
        lines.push_back(lengthLine(header.recordBytes) + fileKind(header, false));
        addTimes(lines, header);
    }
    return true;
}

[[nodiscard]] bool describeDefinitionFile(Lines& lines, const std::string& name) {
    // The options keep the search from trying a data file first and limit the opening to the main
    // table, since only its definition is listed.
    const auto layout = openTableFromText(name, {.search = {.dataFileFirst = false}, .mainTableOnly = true});
    if (layout) addStructure(lines, *layout->definition);
    return layout != nullptr;
}

// Each result has two characters, a letter and a blank, to fill the type column. Outside items are
// told apart before the text kind is looked at.
std::string_view dbfTypeLetter(const ItemDescriptor& item) {
    if (item.isOutside()) return item.subtype.isPlain() ? "M " : "G ";
    switch (item.textKind()) {
        case TextKind::Number: return "N ";
        case TextKind::Date: return "D ";
        case TextKind::Logical: return "L ";
        case TextKind::Int32: return "I ";
        case TextKind::DateTime: return "T ";
        case TextKind::Double: return "B ";
        case TextKind::Int64: return "Y ";
        default: return "C ";
    }
}

/// The length by which a structure description would get this item.
int declaredLength(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Integer:
        // The largest number that fits into the item's bits: length 4 gives 15. The limit keeps
        // the shift within a word.
        case ItemType::CodeList: return (1 << std::min(item.length, kWordBits)) - 1;
        case ItemType::Decimal:
        // Stored words count for a fixed number of digits each; the decimals are taken off, which
        // leaves the digits before the point.
        case ItemType::LongDecimal: return item.length * kDigitsPerWord - item.decimals;
        case ItemType::Text:
        case ItemType::Digits:
        case ItemType::PackedName:
        case ItemType::WideText:
        case ItemType::VariableText:
        case ItemType::PictureName: return item.length;
        // For the remaining types the sign of the width code doesn't belong to the length and is
        // dropped.
        default: return std::abs(item.widthCode);
    }
}

}  // namespace

std::optional<Lines> tableInfoReport(std::string_view fileName) {
    const std::string name = withDefaultExtension(fileName, "rda");
    const std::string extension = toLowerCz(pathSplitName(name).extension);
    // The extension was put into lower case, so "DBF" and "dbf" choose alike. Whatever none of the
    // tests recognises is read as an own table, which then reports a missing header itself.
    const auto describe = extension == "dbf"       ? describeDbfTable
                          : extension == "rdf"     ? describeDefinitionFile
                          : isMultiIndexName(name) ? describeMultiIndex
                                                   : describeOwnTable;
    Lines lines{"Tabulka: " + name};
    return describe(lines, name) ? std::optional(std::move(lines)) : std::nullopt;
}

std::string formatItemDefinition(const ItemDescriptor& item, const RelationDefinition& definition) {
    constexpr int kLengthWidth = 5;
    constexpr int kDecimalsWidth = 3;
    constexpr int kCountWidth = 4;
    constexpr int kElementWidth = 2;

    std::string line = item.name;
    // Pads a short name to the column but never cuts a longer one, which moves the rest of the
    // line to the right.
    line.resize(std::max<std::size_t>(line.size(), kItemNameWidth), ' ');
    // A memo item of the dBase kind gets a dBase letter even in a table of another kind.
    const bool dbf = definition.kind == TableKind::Dbf || item.type == ItemType::DbfMemo;
    line += '(' + std::string(dbf ? dbfTypeLetter(item) : itemTypeCode(item)) + ':' +
            intToDec(declaredLength(item), kLengthWidth) + ':' + intToDec(item.decimals, kDecimalsWidth);
    if (item.arrayCount > 0) {
        const int elementBytes = item.valueBytes();
        line += '[' + intToDec(item.arrayCount, kCountWidth) + '/' +
                intToDec(elementBytes, elementBytes < 100 ? kElementWidth : 0) + ']';
    }
    return line + ')';
}

std::string formatDateTime(std::int64_t secondsSince1970) {
    const host::LocalTime time = host::toLocalTime(secondsSince1970);
    return twoDigits(time.day) + '.' + twoDigits(time.month) + '.' + twoDigits(time.year) + ' ' + twoDigits(time.hour) +
           ':' + twoDigits(time.minute) + ':' + twoDigits(time.second);
}

std::string counterLine(RecordNumber done, RecordNumber total) {
    std::string line = "**** " + intToDec(done, -kCounterLineDigits) + " ****";
    // For 5 of 20 records the total follows in brackets; at 20 of 20 the first part says it all.
    if (done != total) line += " (" + intToDec(total, -kCounterLineDigits) + ") ****";
    return line;
}

void recordInfoLine(const RelationDefinition& definition, RecordView record) {
    constexpr std::size_t kStampWidth = 21;
    constexpr std::size_t kAuthorWidth = 6;
    // Must come before the lookups below, whose results are used without a test: the trailer items
    // are expected only where the definition counts some.
    if (definition.trailerItemCount == 0) return;
    const auto shown = [&](std::string_view name, std::size_t width) {
        std::string text = formatFieldText(*definition.findItem(name), record);
        // Pads or cuts to the width, so the columns line up from record to record.
        text.resize(width, ' ');
        return text;
    };
    const std::int64_t number = number::toInt64(fetchFieldValue(*definition.findItem("#cv"), record));
    writeLineToChannel(unsilenced(channel::kScreen),
                       '#' + intToDec(number, -kCounterLineDigits) + " Vyt: " + shown("#dv", kStampWidth) +
                           " Akt: " + shown("#dz", kStampWidth) + " Aut: " + shown("#au", kAuthorWidth));
}

}  // namespace tuvak::inline tables
