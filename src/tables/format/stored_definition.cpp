/*
 * Converts a definition to and from its stored bytes, in a flat or a grouped form. The flat form
 * has a short header, descriptors of equal size and then the value lists and expressions they link
 * to; the grouped form has a longer header and a chain of entries of varying size. Both share the
 * flag word, the tree shape and the packed item words. The flags must be taken before any name is
 * read, since they carry the code page for it. On reading, the first words decide the form; on
 * writing, the definition's `grouped` does.
 */
#include "tables/format/stored_definition.h"

#include <algorithm>
#include <map>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "tables/format/item_words.h"

namespace tuvak::inline tables {
namespace {

// The flag word of a definition.
constexpr int kGroupedFlag = 0x0001;
constexpr int kStampsFlag = 0x0004;
constexpr int kArraysFlag = 0x0040;
constexpr int kJournalFlag = 0x0080;
constexpr int kIndexFlag = 0x0100;
constexpr int kDbfFlag = 0x0200;
constexpr int kTextFlag = 0x0400;
constexpr int kKeySumFlag = 0x0800;
// The code page has the top four bits of the word. Code page 2 with a journal gives 0x2080.
constexpr int kCodePageShift = 12;

// The shape of the address tree, in one byte.
constexpr int kLevelsMask = 0x1F;
constexpr int kEntryCodeShift = 5;
constexpr int kEntryCodeMask = 7;
constexpr int kMaxTreeLevels = 9;

constexpr std::size_t kWholeHeaderBytes = 256;

int flagsOf(const RelationDefinition& definition) {
    const auto flag = [](bool isSet, int bit) { return isSet ? bit : 0; };
    return flag(definition.grouped, kGroupedFlag) | flag(definition.trailer == TrailerKind::Stamps, kStampsFlag) |
           flag(definition.hasArrays, kArraysFlag) | flag(definition.trailer == TrailerKind::Journal, kJournalFlag) |
           flag(definition.isIndex, kIndexFlag) | flag(definition.kind == TableKind::Dbf, kDbfFlag) |
           flag(definition.kind == TableKind::FixedText, kTextFlag) | flag(definition.hasKeySum, kKeySumFlag) |
           definition.codePage << kCodePageShift;
}

void takeFlags(RelationDefinition& definition, int flags) {
    definition.grouped = flags & kGroupedFlag;
    definition.hasArrays = flags & kArraysFlag;
    definition.isIndex = flags & kIndexFlag;
    definition.hasKeySum = flags & kKeySumFlag;
    definition.codePage = flags >> kCodePageShift;
    // The later line wins where two flags exclude each other: journal over stamps, and dBase over
    // text. With neither set, the definition keeps its default.
    if (flags & kStampsFlag) definition.trailer = TrailerKind::Stamps;
    if (flags & kJournalFlag) definition.trailer = TrailerKind::Journal;
    if (flags & kTextFlag) definition.kind = TableKind::FixedText;
    if (flags & kDbfFlag) definition.kind = TableKind::Dbf;
}

/// The usual entry code 2 is stored as 0.
int treeShapeOf(const RelationDefinition& definition) {
    // 5 levels with entry code 3 give 5 + 96 = 101.
    return definition.treeLevels | (definition.treeEntryCode == 3 ? 3 << kEntryCodeShift : 0);
}

void takeTreeShape(RelationDefinition& definition, int shape) {
    const int levels = shape & kLevelsMask;
    // A level count above 9 is taken as 0 and does not fail the reading.
    definition.treeLevels = levels <= kMaxTreeLevels ? levels : 0;
    // The mask matters, because the grouped form passes a whole word with another flag above these
    // bits.
    definition.treeEntryCode = (shape >> kEntryCodeShift & kEntryCodeMask) == 3 ? 3 : 2;
}

std::string toStoredPage(std::string_view text, const RelationDefinition& definition) {
    return encodeTextCodePage(text, internalCodePage(), codePageOf(definition.codePage));
}

std::string fromStoredPage(std::string_view text, const RelationDefinition& definition) {
    // The padding goes before the conversion, while the blanks are still those of the stored page.
    return encodeTextCodePage(trimRight(text), codePageOf(definition.codePage), internalCodePage());
}

// ---- The flat form: a short header, the descriptors, then value lists and expressions.

constexpr std::size_t kFlatHeaderBytes = 38;
// The mark takes the low six bits of the first word, where the flags for groups and stamps would
// lie. A flat definition has no groups, and its stamps move to a bit in the last header byte.
constexpr int kFlatMark = 0x13;
constexpr int kFlatMarkMask = 0x3F;
constexpr int kCaseSensitiveBit = 0x40;
constexpr int kStampsBit = 0x80;
constexpr std::size_t kTotalLengthField = 16;
constexpr std::size_t kNameFieldBytes = 8;
constexpr std::size_t kLinkField = 8;
constexpr std::uint16_t kExpressionHeadWords = 16;

int storedNameWidth(const RelationDefinition& definition) {
    int width = definition.nameWidth;
    // A name wider than the definition's column widens it for all. The result is even, since
    // descriptor sizes are stored in words.
    for (const ItemDescriptor& item : definition.items) width = std::max(width, static_cast<int>(item.name.size()));
    return width + width % kWordBytes;
}

void writeFlatHeader(ByteWriter& writer, const RelationDefinition& definition, std::size_t entryBytes) {
    const auto word = [&](auto value) { writer.u16(static_cast<std::uint16_t>(value)); };
    const int flags = flagsOf(definition);
    // Items inside the record count as the largest offset, so the smallest one belongs to an item
    // outside. Without items this is the end iterator, and it is used below only when there is an
    // outside item.
    const auto firstOutside = std::ranges::min_element(definition.items, {}, [](const ItemDescriptor& item) {
        return item.isOutside() ? item.offset : kMaxRecordBytes;
    });
    const auto outsideCount = std::ranges::count_if(definition.items, &ItemDescriptor::isOutside);

    word(kFlatMark | (flags & ~kFlatMarkMask));
    word(entryBytes / kWordBytes);
    word(definition.carriedWord & ~1);
    writer.u32(definition.carriedDword);
    // Counts the own items only, though encodeFlat writes a descriptor for every item; decodeFlat
    // stops after this many.
    word(definition.ownItems().size());
    // Rounded up, so a record of 21 bytes has 11 words. The exact length follows.
    word((definition.recordBytes + 1) / kWordBytes);
    word(definition.recordBytes);
    // Room for the total length, which encodeFlat fills in at the end.
    word(0);
    writer.fixedText(definition.name, kNameFieldBytes, ' ');
    word(definition.variable.lengthsStart);
    word(definition.variable.lengthsEnd);
    word(definition.variable.fixedBytes);
    word(outsideCount > 0 ? firstOutside->offset / kWordBytes : 0);
    word(outsideCount);
    writer.u8(static_cast<std::uint8_t>(treeShapeOf(definition)));
    writer.u8((definition.caseSensitive ? kCaseSensitiveBit : 0) | (flags & kStampsFlag ? kStampsBit : 0));
}

void writeValueList(ByteWriter& writer, const ValueList& list) {
    writer.u16(static_cast<std::uint16_t>(list.entries.size())).u16(static_cast<std::uint16_t>(list.width));
    for (const ValueList::Entry& entry : list.entries) writer.u16(entry.code).fixedText(entry.text, list.width, ' ');
}

/// Only the text is stored: compiled code depends on the size of numbers and is made anew at every load.
void writeExpression(ByteWriter& writer, const ItemDescriptor& item, const std::string& text) {
    const std::size_t start = writer.size();
    // The head gives the length of the text in bytes and its start in words from the head. Those
    // two are what readExpression uses.
    writer.u16(kExpressionHeadWords).u16(static_cast<std::uint16_t>(text.size())).u16(kExpressionHeadWords);
    writer.u16(0).u16(item.subtype.byte()).padTo(start + kExpressionHeadWords * kWordBytes);
    // An odd text gets one blank more, so that whatever follows starts on a whole word, as the
    // links require.
    writer.bytes(text).fill(text.size() % kWordBytes, ' ');
}

// Writes all the descriptors first and the extra data behind them, then goes over the items again
// to set the links, because the place of a list is known only when it is written.
std::string encodeFlat(const RelationDefinition& definition) {
    const int nameWidth = storedNameWidth(definition);
    const std::size_t entryBytes = kItemWordsBytes + nameWidth + (definition.hasArrays ? kWordBytes : 0);
    ByteWriter writer;
    writeFlatHeader(writer, definition, entryBytes);
    for (const ItemDescriptor& item : definition.items) {
        ItemWords words = wordsOfItem(item);
        // The packed word keeps just 11 bits of this; the full length is in the expression's own
        // head.
        if (item.type == ItemType::Computed) words.length = static_cast<int>(item.formula.text.size());
        writeItemWords(writer, words);
        writer.fixedText(toStoredPage(item.name, definition), nameWidth, ' ');
        if (definition.hasArrays) writer.u16(static_cast<std::uint16_t>(item.arrayCount));
    }

    // Keyed by address, so a list that several items share is written once and all their links
    // lead to it.
    std::map<const ValueList*, std::size_t> listOffsets;
    std::size_t descriptor = kFlatHeaderBytes;
    for (const ItemDescriptor& item : definition.items) {
        std::size_t extra = writer.size();
        if (item.type == ItemType::Computed) {
            writeExpression(writer, item, toStoredPage(item.formula.text, definition));
        } else if (item.values) {
            const auto [known, isNew] = listOffsets.try_emplace(item.values.get(), extra);
            if (isNew) writeValueList(writer, *item.values);
            extra = known->second;
        }
        if (item.type == ItemType::Computed || item.values) {
            // Replaces the link written with the descriptor by the distance in words from the
            // descriptor's start. With two descriptors of 28 bytes, the first at 38, a list at 94
            // gives the first a link of (94 - 38) / 2 = 28.
            writer.writeAt<std::uint32_t>(descriptor + kLinkField, (extra - descriptor) / kWordBytes);
        }
        descriptor += entryBytes;
    }
    // The length is given as if the header had its whole 256 bytes in place of 38.
    writer.writeAt<std::uint16_t>(kTotalLengthField, writer.size() - kFlatHeaderBytes + kWholeHeaderBytes);
    return writer.take();
}

std::shared_ptr<const ValueList> readValueList(ByteReader& reader) {
    auto list = std::make_shared<ValueList>();
    const int count = reader.u16();
    list->width = reader.u16();
    // Stops as soon as the data runs out, whatever the count says; readFlatItem then sees the
    // failure in the same reader.
    for (int i = 0; i < count && reader.ok(); ++i) {
        list->entries.push_back({reader.u16(), std::string(reader.bytes(list->width))});
    }
    return list;
}

std::string_view readExpression(ByteReader& reader) {
    const std::size_t start = reader.position();
    reader.skip(kWordBytes);
    const std::size_t length = reader.u16();
    const std::size_t offset = reader.u16();
    // The start of the text is taken from the head, not assumed to be right behind it.
    return reader.seek(start + offset * kWordBytes).bytes(length);
}

// Reads one descriptor and leaves the reader at the next. Returns false for a type that is not
// stored, for links that lead past the data and for too large an array.
[[nodiscard]] bool readFlatItem(ByteReader& reader, RelationDefinition& definition) {
    const std::size_t start = reader.position();
    const ItemWords words = readItemWords(reader);
    auto item = itemOfWords(words);
    if (!item) return false;
    item->name = fromStoredPage(reader.bytes(definition.nameWidth), definition);
    if (definition.hasArrays) item->arrayCount = reader.u16();

    // A copy follows the link, so the main reader keeps its place among the descriptors.
    ByteReader extra = reader;
    const auto atExtraData = [&]() -> ByteReader& { return extra.seek(start + std::size_t{words.link} * kWordBytes); };
    if (item->type == ItemType::Computed) {
        item->formula.text = fromStoredPage(readExpression(atExtraData()), definition);
    } else if (item->type == ItemType::CodeList && words.link != 0) {
        // Items that shared one stored list each get a list of their own here.
        item->values = readValueList(atExtraData());
    }
    definition.items.push_back(std::move(*item));
    // The copy was made behind the descriptor, so it also carries any failure from reading that.
    return extra.ok() && definition.items.back().arrayCount <= kMaxArrayCount;
}

std::optional<RelationDefinition> decodeFlat(std::string_view bytes) {
    ByteReader reader(bytes);
    RelationDefinition definition;
    int flags = reader.u16();
    if ((flags & kFlatMarkMask) != kFlatMark) return std::nullopt;
    const int entryBytes = reader.u16() * kWordBytes;
    definition.carriedWord = reader.u16();
    definition.carriedDword = reader.u32();
    const int itemCount = reader.u16();
    reader.skip(kWordBytes);
    definition.recordBytes = reader.u16();
    // Passes over the total length and the name.
    reader.skip(kWordBytes + kNameFieldBytes);
    definition.variable = {.lengthsStart = reader.u16(), .lengthsEnd = reader.u16(), .fixedBytes = reader.u16()};
    reader.skip(2 * kWordBytes);
    takeTreeShape(definition, reader.u8());
    const int moreFlags = reader.u8();
    definition.caseSensitive = moreFlags & kCaseSensitiveBit;
    // The mark has to go before the flags are taken, as its lowest bit would otherwise read as the
    // flag for groups. The stamps flag returns from its place in the last header byte.
    flags = (flags & ~kFlatMarkMask) | (moreFlags & kStampsBit ? kStampsFlag : 0);
    takeFlags(definition, flags);
    // The name takes what the other fields leave: a descriptor of 28 bytes with an array count has
    // 28 - 16 - 2 = 10. This needs the array flag, so the flags come first.
    definition.nameWidth = entryBytes - static_cast<int>(kItemWordsBytes) - (definition.hasArrays ? kWordBytes : 0);
    if (!reader.ok() || definition.nameWidth <= 0) return std::nullopt;

    for (int i = 0; i < itemCount; ++i) {
        if (!readFlatItem(reader, definition)) return std::nullopt;
    }
    // The descriptors of the trailer that may follow say nothing that `addTrailerFields` does not know.
    return definition;
}

// ---- The grouped form: a whole header, then the entries in document order.

constexpr std::uint16_t kFirstEntryWords = kWholeHeaderBytes / kWordBytes;
// An entry is this head, the name, the alias and, for an entry with an item, the item's words,
// name and array count.
constexpr std::size_t kEntryHeadBytes = 28;
constexpr std::size_t kEntryLengthField = 12;
constexpr std::size_t kFlagsField = 4;
constexpr std::size_t kEntryCountField = 12;
constexpr std::size_t kLongestNameField = 16;
constexpr std::size_t kWholeLengthField = 24;
constexpr std::size_t kMoreFlagsField = 64;
constexpr std::size_t kNameWordsField = 68;
constexpr int kCaseSensitiveFlag = 0x0200;
constexpr int kOwnNameMask = 0x0FF0;
constexpr int kMaxGroupDepth = 100;
constexpr std::size_t kGroupedItemBytes = kItemWordsBytes + kGroupedNameWidth + kWordBytes;

// Counts the names before their conversion to the stored page, so the offsets are right only while
// that keeps the number of bytes.
std::size_t entryBytes(const GroupEntry& entry) {
    return kEntryHeadBytes + entry.name.size() + entry.alias.size() + (entry.item >= 0 ? kGroupedItemBytes : 0);
}

/// The offset of every entry in the stored form, and behind them that of the closing entry.
std::vector<std::size_t> groupedOffsets(const RelationDefinition& definition) {
    // Worked out before anything is written, because an entry states where its group ends, and
    // that lies ahead. The extra offset serves groups that reach to the very end.
    std::vector<std::size_t> offsets;
    offsets.reserve(definition.entries.size() + 1);
    offsets.push_back(kWholeHeaderBytes);
    for (const GroupEntry& entry : definition.entries) offsets.push_back(offsets.back() + entryBytes(entry));
    return offsets;
}

/// A definition of many entries is handed over in parts of about this size.
constexpr std::size_t kPartBytes = 1 << 20;

// Hands the bytes to the sink in order, in one or more parts, and stops with false as soon as the
// sink refuses one.
[[nodiscard]] bool writeGrouped(const RelationDefinition& definition, const DefinitionSink& sink) {
    const auto& entries = definition.entries;
    const std::vector<std::size_t> offsets = groupedOffsets(definition);
    std::size_t longest = definition.trailer == TrailerKind::None ? 0 : 3;
    for (const GroupEntry& entry : entries) longest = std::max(longest, entry.name.size() + entry.alias.size());

    const std::size_t wholeBytes = offsets.back() + kEntryHeadBytes;
    ByteWriter writer;
    // A part is handed over only after it has passed its size, so the buffer needs room for more
    // than one.
    writer.reserve(std::min(wholeBytes, 2 * kPartBytes));
    writer.u16(kFirstEntryWords).u16(kGroupedItemBytes / kWordBytes).u16(flagsOf(definition));
    writer.writeAt<std::uint32_t>(kEntryCountField, entries.size());
    writer.writeAt<std::uint32_t>(kLongestNameField, longest);
    writer.writeAt<std::uint32_t>(kWholeLengthField, wholeBytes);
    writer.writeAt<std::uint16_t>(kMoreFlagsField,
                                  treeShapeOf(definition) | (definition.caseSensitive ? kCaseSensitiveFlag : 0));
    writer.writeAt<std::uint16_t>(kNameWordsField, (longest + 3) / kWordBytes).padTo(kWholeHeaderBytes);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Tested between entries, so a part ends on a whole entry. The header goes out with the
        // first part.
        if (writer.size() >= kPartBytes) {
            if (!sink(writer.view())) return false;
            // From here on the writer's size no longer tells the place in the whole form, so
            // distances between entries come from `offsets`.
            writer = ByteWriter();
            writer.reserve(2 * kPartBytes);
        }
        const GroupEntry& entry = entries[i];
        const std::string name = toStoredPage(entry.name, definition);
        // The distance to the end covers the entry with all below it. Entries of 60, 40 and 40
        // bytes stand at 256, 316 and 356; if the first holds the others, it states 396 - 256 =
        // 140.
        writer.u32(entry.id).i16(entry.level).u16(0).u32(offsets[entry.end] - offsets[i]).u16(entryBytes(entry));
        writer.u16(name.size()).u16(entry.alias.size()).u16(0);
        // The way back to the parent, 0 for the outermost entry. In the example above, the third
        // entry states 356 - 256 = 100.
        writer.u32(entry.parent < 0 ? 0 : offsets[i] - offsets[entry.parent]).u16(entry.flags).u16(0);
        writer.bytes(name).bytes(toStoredPage(entry.alias, definition));
        if (entry.item < 0) continue;
        const ItemDescriptor& item = definition.items[entry.item];
        writeItemWords(writer, wordsOfItem(item));
        writer.fixedText(toStoredPage(item.name, definition), kGroupedNameWidth, ' ');
        // The two blanks read back as 8224, and readGroupedItem takes a count above its limit as
        // no array.
        item.arrayCount > 0 ? writer.u16(item.arrayCount) : writer.fill(kWordBytes, ' ');
    }
    // The closing entry is empty but for its length; its id of 0 ends the reading. Its place is
    // counted within the current part.
    const std::size_t closing = writer.size();
    writer.writeAt<std::uint16_t>(closing + kEntryLengthField, kEntryHeadBytes).padTo(closing + kEntryHeadBytes);
    return sink(writer.view());
}

[[nodiscard]] bool readGroupedItem(ByteReader& reader, RelationDefinition& definition, GroupEntry& entry) {
    auto item = itemOfWords(readItemWords(reader));
    // Computed items and variable texts have no place in a grouped definition and make it invalid.
    if (!item || item->type == ItemType::Computed || item->type == ItemType::VariableText) return false;
    const std::string ownName = fromStoredPage(reader.bytes(kGroupedNameWidth), definition);
    const int arrayCount = reader.u16();
    // The item's name field is read in either case to move the reader on, but counts only if the
    // entry's flags say so.
    item->name = entry.flags & kOwnNameMask ? ownName : entry.name;
    item->arrayCount = arrayCount <= kMaxArrayCount ? arrayCount : 0;
    // The stored offset is not used, as a grouped record varies in shape.
    item->offset = 0;
    entry.item = static_cast<int>(definition.items.size());
    definition.items.push_back(std::move(*item));
    return true;
}

/// The nesting follows from the levels alone, so a group that was stored without its length does no harm.
[[nodiscard]] bool nestEntry(std::vector<GroupEntry>& entries, GroupEntry entry) {
    // A negative level marks a value and nests as deep as its positive counterpart. Since the
    // search looks for a level that is not negative, such an entry never becomes a parent.
    const int parentLevel = std::abs(entry.level) - 1;
    // The first entry, and no other, must have level 0.
    if (entries.empty() != (entry.level == 0) || parentLevel > kMaxGroupDepth) return false;
    // Climbs from the last entry through its parents. After levels 0, 1, -2 another 1 passes the
    // -2 and the first 1 and ends up below the 0.
    int parent = static_cast<int>(entries.size()) - 1;
    while (parent >= 0 && entries[parent].level != parentLevel) parent = entries[parent].parent;
    if (parent < 0 && !entries.empty()) return false;
    entry.parent = parent;
    entries.push_back(std::move(entry));
    // The new entry is the last one for now in all the groups around it, so each of them is
    // extended to end behind it.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; i = entries[i].parent) {
        entries[i].end = static_cast<int>(entries.size());
    }
    return true;
}

std::optional<RelationDefinition> decodeGrouped(std::string_view bytes) {
    ByteReader reader(bytes);
    RelationDefinition definition{.nameWidth = kGroupedNameWidth};
    takeFlags(definition, reader.seek(kFlagsField).u16());
    const int moreFlags = reader.seek(kMoreFlagsField).u16();
    takeTreeShape(definition, moreFlags);
    definition.caseSensitive = moreFlags & kCaseSensitiveFlag;

    for (std::size_t start = kWholeHeaderBytes;;) {
        GroupEntry entry{.id = reader.seek(start).u32()};
        if (entry.id == 0) break;
        entry.level = reader.i16();
        // Passes over the length of the group; nestEntry finds the nesting without it. The
        // distance to the parent is skipped below for the same reason.
        reader.skip(kWordBytes + sizeof(std::uint32_t));
        const std::size_t length = reader.u16();
        const std::size_t nameLength = reader.u16();
        const std::size_t aliasLength = reader.u16();
        reader.skip(kWordBytes + sizeof(std::uint32_t));
        entry.flags = reader.u16();
        // The name is sought from the entry's start, so it does not depend on how much of the head
        // was read.
        entry.name = fromStoredPage(reader.seek(start + kEntryHeadBytes).bytes(nameLength), definition);
        entry.alias = fromStoredPage(reader.bytes(aliasLength), definition);
        // An entry has an item if its level is negative or its flags give a group a value of its
        // own.
        const bool hasValue = entry.level < 0 || (entry.flags & GroupEntry::kOwnValue);
        // A length below that of the head is refused, which also makes sure that each round moves
        // on. The item is read first, because it sets the entry's index before the entry is moved
        // into the list.
        if (length < kEntryHeadBytes || (hasValue && !readGroupedItem(reader, definition, entry)) ||
            !nestEntry(definition.entries, std::move(entry))) {
            return std::nullopt;
        }
        // Goes by the stored length, so bytes in an entry beyond the known fields are passed over.
        start += length;
    }
    if (!reader.ok() || definition.entries.empty()) return std::nullopt;
    return definition;
}

}  // namespace

std::string encodeStoredDefinition(const RelationDefinition& definition) {
    if (!definition.grouped) return encodeFlat(definition);
    std::string stored;
    // Reserving the full size keeps the string from growing again with each part.
    stored.reserve(storedDefinitionBytes(definition));
    (void)writeGrouped(definition, [&](std::string_view part) {
        stored += part;
        return true;
    });
    return stored;
}

std::size_t storedDefinitionBytes(const RelationDefinition& definition) {
    // The flat form is built in full just to be measured, so avoid asking repeatedly.
    if (!definition.grouped) return encodeFlat(definition).size();
    // The header and the closing entry, 256 + 28 bytes, are there even without entries. The sum
    // must match what writeGrouped writes.
    std::size_t bytes = kWholeHeaderBytes + kEntryHeadBytes;
    for (const GroupEntry& entry : definition.entries) bytes += entryBytes(entry);
    return bytes;
}

bool writeStoredDefinition(const RelationDefinition& definition, const DefinitionSink& sink) {
    // The flat form reaches the sink in one piece, the grouped one perhaps in several.
    return definition.grouped ? writeGrouped(definition, sink) : sink(encodeFlat(definition));
}

bool isGroupedDefinitionImage(RecordView bytes) {
    ByteReader reader(textOf(bytes));
    // A grouped form starts with 128, whose low six bits are 0, so it cannot be mistaken for the
    // mark of a flat one.
    return reader.u16() == kFirstEntryWords && (reader.seek(kFlagsField).u16() & kGroupedFlag);
}

std::optional<RelationDefinition> decodeStoredDefinition(RecordView bytes) {
    return isGroupedDefinitionImage(bytes) ? decodeGrouped(textOf(bytes)) : decodeFlat(textOf(bytes));
}

}  // namespace tuvak::inline tables
