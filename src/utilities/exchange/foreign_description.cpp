/*
 * Turns the layout of a foreign file into a written relation definition. The entry function asks
 * for the file and opens it; a dBase header or an ".rsc" text is then read into one common
 * description, which is formatted line by line and committed. Both readers return nothing after an
 * error, and then no definition is written. For an ".rsc" text the position in the record is a
 * running count, so the fields must arrive in the order in which they lie there.
 */
#include <fmt/core.h>

#include <algorithm>

#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "screen/channels.h"
#include "tables/format/dbf_definition.h"
#include "utilities/exchange/exchange.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kFilePrompt = 6;
constexpr int kNibblesPerByte = 2;
constexpr int kLongestField = 2047;
// The largest record counted in nibbles. It bounds a single length from the text, in both
// directions, before any arithmetic is done with it.
constexpr int kLongestCounted = kMaxRecordBytes * kNibblesPerByte;
constexpr std::string_view kDeletionMarkLine = "vm            1    1  14    1 32   1 13";

// The common result of both readers. recordBytes may cover more than the items do, since the
// fillers of an ".rsc" text take room without being listed.
struct ForeignDescription {
    std::string definitionFile;
    bool isDbf = false;
    int recordBytes = 0;
    std::vector<ItemDescriptor> items;
};

// Reads the header twice: the fixed head tells how long the whole header is, then the whole is
// decoded. A failed read counts as empty text, so a file that is cut short ends in the same error
// as one with an undecodable header.
std::optional<ForeignDescription> describeDbf(FileBlock& file, const std::string& name) {
    const auto head = decodeDbfHeader(files::readBytes(file, 0, DbfHeader::kBytes).value_or(""));
    const std::string header = head ? files::readBytes(file, 0, head->headerBytes).value_or("") : "";
    auto definition = head && header.size() == head->headerBytes ? importDbfDefinition(header) : std::nullopt;
    if (!definition) {
        reportFileError(file, Error::HeaderReadFailed);
        return std::nullopt;
    }
    definition->items.pop_back();  // the deletion mark has a line of its own
    for (ItemDescriptor& item : definition->items) {
        writeLineToChannel(channel::kScreen, item.name);
        // The memo file is not part of the record: its block number is all that there is to read.
        if (item.isOutside()) {
            // The new descriptor is complete before it is assigned, so the old offset and size can
            // still be read here. Members that are not named go back to their defaults.
            item = {.name = item.name, .type = ItemType::Text, .offset = item.offset, .length = item.valueBytes()};
        }
    }
    return ForeignDescription{withExtension(name, "rdf"), true, definition->recordBytes, std::move(definition->items)};
}

/// Places the fields of an ".rsc" text one after another. Digits take half a byte, so it counts in nibbles.
class RscReader {
public:
    /// One line: name, code, length[/decimals]. False after an error.
    bool readField(ArgumentScanner& line) {
        ItemDescriptor item{.name = line.readName(kItemNameWidth).text};
        const std::string code = line.readName(2).text;
        const ArgumentNumber length = line.exhausted() ? ArgumentNumber() : line.readIntInLine();
        item.length = length.value;
        // Decimals are looked for only when a slash or a blank ended the length.
        if (length.end == '/' || length.end == ' ') item.decimals = line.readIntInLine().value;
        // A length beyond any record is refused before it is counted, so that no sum of them can overflow.
        if (item.length < -kLongestCounted || item.length > kLongestCounted) {
            raiseRuntimeError(Error::BadNumber);
            return false;
        }
        // A "bc" number with decimals is shown one place wider than its digits: 7/2 gives a width
        // of 8, a plain 7 stays 7.
        item.display.widthCode = static_cast<std::int16_t>(item.length + (code == "bc" && item.decimals > 0 ? 1 : 0));

        const Error error = code == "zn" ? placeSign() : place(item, code);
        if (error != Error::None) raiseRuntimeError(error);
        // Fillers have been placed by now, so the fields behind them keep the right offsets
        // although the fillers get no item. A "zn" line only moves the position.
        if (code != "zn" && item.name != "fill" && item.name != "filerr") items_.push_back(std::move(item));
        afterDigits_ = code == "bc";
        return error == Error::None;
    }

    // Closes the description after the last field. Taking zero bytes rounds an odd half byte up: 7
    // nibbles give a record of 4 bytes.
    ForeignDescription finished(std::string definitionFile) {
        if (!items_.empty()) items_.back().display.separator = kNewLineSeparator;
        return {std::move(definitionFile), false, takeBytes(0), std::move(items_)};
    }

private:
    // Reserves whole bytes from the next multiple of the alignment and returns where they start.
    // With 5 nibbles used, alignment 1 gives (5 + 1) / 2 = byte 3, and alignment 2 gives (5 + 3) /
    // 4 * 2 = byte 4.
    int takeBytes(int count, int alignment = 1) {
        const int step = alignment * kNibblesPerByte;
        const int start = (nibbles_ + step - 1) / step * alignment;
        nibbles_ = (start + count) * kNibblesPerByte;
        return start;
    }

    // The sign takes the half byte straight behind a "bc" number, which is why the line before it
    // must have been one.
    Error placeSign() {
        ++nibbles_;
        return afterDigits_ ? Error::None : Error::SignWithoutNumber;
    }

    // Gives the item its type and offset according to the code and moves the position past it. The
    // limits are checked after the move, so an item that failed here has already changed the count
    // and the reader must not be used further.
    Error place(ItemDescriptor& item, std::string_view code) {
        if (code == "re" || code == "rj" || code == "rx") {
            item.type = ItemType::Text;
            if (item.decimals > 0) item.subtype = TextKind::Number;
            item.offset = takeBytes(item.length);
        } else if (code == "bc") {
            item.type = ItemType::Digits;
            // Digits are not aligned: they go on at the very next nibble, expressed as the byte
            // offset of the word and the digit within it.
            item.placeAt(nibbles_ / kDigitsPerWord * kWordBytes, nibbles_ % kDigitsPerWord);
            nibbles_ += item.length;
        } else if (code == "bs") {
            item.setKind(ItemType::Counter, ItemSubtype::variant());
            // Five digits and the sign are six nibbles: 5 / 2 + 1 = 3 bytes. Four digits need 3
            // bytes as well.
            item.length = item.length / kNibblesPerByte + 1;  // the digits and the sign
            item.offset = takeBytes(item.length, kWordBytes);
        } else if (code == "cc") {
            // Nothing but the name survives from the line; the length given there has no effect on
            // the size.
            item = {.name = item.name, .type = ItemType::Integer, .length = kWordBits, .display = {.widthCode = 5}};
            item.offset = takeBytes(kWordBytes, kWordBytes);
        } else {
            return Error::UnknownItemType;
        }
        const bool fits =
            item.length > 0 && item.length <= kLongestField && nibbles_ <= kMaxRecordBytes * kNibblesPerByte;
        return fits ? Error::None : Error::BadNumber;
    }

    std::vector<ItemDescriptor> items_;
    int nibbles_ = 0;
    bool afterDigits_ = false;
};

/// The name of the definition to write, then a line for each field, then "$".
std::optional<ForeignDescription> describeRsc(FileBlock& file) {
    FileLineSource source(file);
    LineParameters lines(source);
    std::string definitionFile(trim(lines.readArgumentLine().value_or("")));
    if (definitionFile.find('.') == definitionFile.npos) definitionFile += ".rdf";
    RscReader reader;
    for (auto text = lines.readArgumentLine(); text && !text->starts_with('$'); text = lines.readArgumentLine()) {
        ArgumentScanner line(*text);
        // Blank lines are passed over, while the first bad field drops the whole description.
        if (!trim(*text).empty() && !reader.readField(line)) return std::nullopt;
    }
    return reader.finished(std::move(definitionFile));
}

std::string itemLine(const ItemDescriptor& item) {
    constexpr int kDecimalsFactor = 100;
    // Texts are located by their byte within the word, other items by their bit.
    const int position = item.type == ItemType::Text ? item.offset % kWordBytes : item.bitPosition;
    // Words are numbered from 1. Decimals and position share one column: 2 decimals at position 1
    // are written as 201. The mark behind a text is written as its character code, and a width
    // code of 0 gives way to the length.
    return fmt::format("{:12} {:2}{:2} {:4} {:3} {:4} {:2} {:3} {:2}", item.name, static_cast<int>(item.type),
                       !item.subtype.isPlain() ? fmt::format("/{}", item.subtype.byte()) : "",
                       item.offset / kWordBytes + 1, item.decimals * kDecimalsFactor + position, item.length,
                       static_cast<int>(item.type == ItemType::Text ? ':' : ' '),
                       item.display.widthCode != 0 ? item.display.widthCode : item.length, item.display.separator);
}

void writeDefinition(const ForeignDescription& description) {
    // The name column is never narrower than the name of the deletion mark, even for a file
    // without one.
    std::size_t longestName = kDeletionMarkName.size();
    for (const ItemDescriptor& item : description.items) longestName = std::max(longestName, item.name.size());
    std::vector<std::string> lines{
        description.definitionFile,
        fmt::format("{:4}{}{}{:2}", (description.recordBytes + 1) / kWordBytes, description.isDbf ? "" : "#",
                    description.recordBytes % kWordBytes != 0 ? '.' : ' ', (longestName + 1) / kWordBytes)};
    for (const ItemDescriptor& item : description.items) lines.push_back(itemLine(item));
    if (description.isDbf) lines.emplace_back(kDeletionMarkLine);
    lines.emplace_back("$");

    WorkFile work;
    const auto writeLine = [&](const std::string& line) { return files::writeText(work.file(), line); };
    // The steps depend on each other: writing stops at the first line that fails, and commit is
    // reached only when every line went out. The record length is shown only after that.
    if (work.openText(description.definitionFile) && std::ranges::all_of(lines, writeLine) && work.commit()) {
        writeLineToChannel(channel::kScreen, fromUtf8(fmt::format("Délka věty v bytech: {}", description.recordBytes)));
    }
}

}  // namespace

void describeForeignFile(InterpreterContext& context) {
    FileBlock file;
    bool isDbf = false;
    const std::string name = ask(kFilePrompt, [&] {
        std::string answer = readAnswerLine(context).value_or("");
        // Kept outside the question, because the answer also decides how the file is opened and
        // which reader gets it.
        isDbf = endsWithNoCase(answer, ".dbf");
        if (answer.empty()) return answer;
        if (!isDbf && !endsWithNoCase(answer, ".rsc")) answer += ".rsc";
        if (!(isDbf ? files::openForReading(file, answer) : files::openText(file, answer))) {
            reportFileErrorByName(answer, Error::FileNotFound);
        }
        return answer;
    });
    if (name.empty() || context.aborted()) return;
    if (const auto description = isDbf ? describeDbf(file, name) : describeRsc(file)) writeDefinition(*description);
}

}  // namespace tuvak::inline utilities
