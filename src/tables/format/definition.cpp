/*
 * Finishes a relation definition once its layout is known, then answers questions about single
 * records of it. completeDefinition settles the variable part, appends the trailer items, checks
 * lengths and places, chooses the address tree and hands the shared parts to the items, in that
 * order because later steps use what earlier ones set. The record functions clear, measure, mark
 * and compare flat records by the sizes in the definition, while grouped records go by their value
 * tree.
 */
#include "tables/format/definition.h"

#include <algorithm>
#include <numeric>

#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "tables/format/group_entries.h"
#include "tables/format/value_tree.h"
#include "tables/query/computed_item.h"
#include "tables/storage/memo_store.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint8_t kDeletedBit = 0x80;  // of the second byte, the top of the first word
// A blank is 0x20 and an asterisk 0x2A, so this bit is clear in a live dBase record and set in a
// deleted one.
constexpr std::uint8_t kDbfDeletedBit = 0x02;
constexpr std::size_t kRootStateByte = ValueNode::kFlagsField;
constexpr int kMaxDecimalWords = 12;
constexpr int kMaxVariableLength = 255;

[[nodiscard]] bool carriesText(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Text:
        case ItemType::VariableText:
        case ItemType::Memo:
        case ItemType::DbfMemo:
        case ItemType::PictureName: return true;
        default: return false;
    }
}

// Judges a length by the type alone; liesInRecord looks at the place. A bit field needs at least
// one bit and must end within its word.
[[nodiscard]] bool hasSoundLength(const ItemDescriptor& item) {
    if (item.isBitField()) return item.length > 0 && item.bitPosition + item.length <= kWordBits;
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::LongDecimal:
            return item.length >= (item.decimalKind() == DecimalKind::Groups ? 1 : 2) &&
                   item.length <= kMaxDecimalWords;
        case ItemType::Binary: return item.length >= 1 && item.length <= static_cast<int>(sizeof(std::int64_t));
        case ItemType::VariableText: return item.length <= kMaxVariableLength;
        case ItemType::Text:
            if (item.textKind() == TextKind::Int32) return item.length == sizeof(std::int32_t);
            // This depends on the order of TextKind: kinds from DateTime upwards take exactly 8
            // bytes, the ones below it pass with any length.
            return item.textKind() < TextKind::DateTime || item.length == sizeof(std::int64_t);
        default: return true;
    }
}

[[nodiscard]] bool liesInRecord(const ItemDescriptor& item, const VariablePart& variable) {
    if (item.type == ItemType::Computed) return true;
    const int end = item.offset + item.storageBytes();
    // The offset of a variable text points at its length bytes, not at the text, so it is held
    // against the range of lengths.
    if (item.type == ItemType::VariableText) return item.offset >= variable.lengthsStart && end <= variable.lengthsEnd;
    return item.offset >= 0 && end <= variable.fixedBytes;
}

bool isSound(const RelationDefinition& definition) {
    if (!std::ranges::all_of(definition.items, hasSoundLength)) return false;
    if (definition.grouped) return true;
    const VariablePart& variable = definition.variable;
    int variableBytes = 0;
    for (const ItemDescriptor& item : definition.items) {
        if (!liesInRecord(item, variable)) return false;
        // An item that is no array has a count of 0 and still counts once. With 20 fixed bytes and
        // an array of three texts of at most 30, recordBytes must be at least 20 + 90 = 110.
        if (item.type == ItemType::VariableText) variableBytes += item.length * std::max(item.arrayCount, 1);
    }
    const int leastBytes = definition.kind == TableKind::Own ? kWordBytes : 1;
    return variable.fixedBytes >= leastBytes && variable.lengthsEnd <= variable.fixedBytes &&
           variable.fixedBytes + variableBytes <= definition.recordBytes &&
           (definition.trailer == TrailerKind::None || definition.trailerOffset() >= 0);
}

}  // namespace

bool RelationDefinition::sameName(std::string_view a, std::string_view b) const {
    return caseSensitive ? a == b : equalsNoCase(a, b);
}

const ItemDescriptor* RelationDefinition::findItem(std::string_view itemName) const {
    for (const ItemDescriptor& item : items) {
        if (item.name.size() == itemName.size() && sameName(item.name, itemName)) return &item;
    }
    // Reached only when no item matched, so a listed item of that name wins. The mark ignores case
    // even when caseSensitive is set.
    return grouped && equalsNoCase(itemName, kDeletionMarkName) ? &groupedDeletionMark() : nullptr;
}

bool RelationDefinition::hasOutsideItems() const { return std::ranges::any_of(items, &ItemDescriptor::isOutside); }

Record RelationDefinition::newRecord() const {
    Record record;
    clearRecord(record);
    return record;
}

void RelationDefinition::clearRecord(Record& record) const {
    if (grouped) return resetValueTree(record);
    const auto size = static_cast<std::size_t>(recordBytes);
    // A buffer is only enlarged here; a longer one keeps its size and whatever lies behind
    // recordBytes.
    if (record.size() < size) record.resize(size);
    std::fill_n(record.begin(), size, kind == TableKind::Dbf || kind == TableKind::FixedText ? ' ' : 0);
}

std::size_t RelationDefinition::usedBytes(RecordView record) const {
    if (grouped) return record.size();
    const auto whole = static_cast<std::size_t>(recordBytes);
    if (variable.empty() || record.size() < whole) return std::min(record.size(), whole);
    const auto fixed = static_cast<std::size_t>(variable.fixedBytes);
    // Each length byte tells how long its text is now: 20 fixed bytes with lengths 5 and 7 give
    // 32. The cap keeps damaged lengths from reaching past the record, which recordsDiffer needs
    // when it cuts its views.
    return std::min(
        whole, std::accumulate(record.begin() + variable.lengthsStart, record.begin() + variable.lengthsEnd, fixed));
}

bool RelationDefinition::isDeletedOtherwise(RecordView record) const {
    if (grouped) return record.size() > kRootStateByte && (record[kRootStateByte] & ValueNode::kDeletedState);
    if (isIndex || kind == TableKind::FixedText || record.size() < kWordBytes) return false;
    return kind == TableKind::Dbf ? record[0] & kDbfDeletedBit : record[1] & kDeletedBit;
}

void RelationDefinition::setDeleted(RecordSpan record, bool deleted) const {
    // Leaving when the mark already has the wanted state is what allows the exclusive or below;
    // without it, deleting twice would restore the record.
    if (isDeleted(record) == deleted || isIndex || kind == TableKind::FixedText || record.size() < kWordBytes) return;
    if (grouped) {
        if (record.size() > kRootStateByte) record[kRootStateByte] ^= ValueNode::kDeletedState;
    } else if (kind != TableKind::Dbf) {
        record[1] ^= kDeletedBit;
    } else {
        record[0] = deleted ? '*' : ' ';
    }
}

void setDefinitionCodePage(RelationDefinition& definition, int codePage) {
    definition.codePage = codePage;
    for (ItemDescriptor& item : definition.items) {
        if (carriesText(item)) item.codePage = codePage;
    }
}

void addTrailerFields(RelationDefinition& definition) {
    // The count makes a second call do nothing. These items must stay last, since ownItems cuts
    // them off the end.
    if (definition.trailer == TrailerKind::None || definition.trailerItemCount > 0 || definition.grouped) return;
    // Offsets count from the trailer: if that starts at byte 80, "#dz" lies at 90. Use the
    // returned pointer before the next append, which may move the items.
    const auto add = [&](const char* name, ItemType type, int offset, int length, std::int16_t width) {
        ++definition.trailerItemCount;
        return &definition.items.emplace_back(ItemDescriptor{.name = name,
                                                             .type = type,
                                                             .offset = definition.trailerOffset() + offset,
                                                             .length = length,
                                                             .display = {.widthCode = width}});
    };
    add("#cv", ItemType::Decimal, trailer_field::kNumber, 2, 9)->subtype = DecimalKind::Int32;
    add("#dv", ItemType::DateTime, trailer_field::kCreated, 6, 21);
    add("#dz", ItemType::DateTime, trailer_field::kChanged, 6, 21);
    add("#au", ItemType::PackedName, trailer_field::kAuthor, 6, 6)->display.separator = kNewLineSeparator;
}

bool completeDefinition(RelationDefinition& definition) {
    constexpr int kDefaultTreeLevels = 4;
    constexpr int kDefaultEntryCode = 2;

    // Must precede the trailer fields, whose offsets are counted back from fixedBytes.
    if (definition.variable.empty()) definition.variable = {.fixedBytes = definition.recordBytes};
    addTrailerFields(definition);
    // Done after the trailer items are in, so that they are checked too. After a failure the
    // definition is only partly completed.
    if (!isSound(definition)) {
        raiseRuntimeError(Error::BadItemLength);
        return false;
    }

    // Records that vary in length, or have memo values between them, can only be found through a tree.
    const bool needsTree = definition.grouped || !definition.variable.empty() || definition.hasOutsideItems();
    if (definition.kind != TableKind::Own) {
        definition.treeLevels = 0;
    } else if (needsTree && definition.treeLevels == 0) {
        definition.treeLevels = kDefaultTreeLevels;
    }
    // With a tree, entries take at least 1 << 2 = 4 bytes; a larger code that was already set is
    // kept.
    definition.treeEntryCode = definition.treeLevels == 0 ? 0 : std::max(definition.treeEntryCode, kDefaultEntryCode);

    definition.memoSlot = std::make_shared<MemoSlot>();
    for (ItemDescriptor& item : definition.items) {
        item.shareWithDefinition(definition.memoSlot, definition.variable, definition.trailer != TrailerKind::None);
    }
    for (const GroupEntry& entry : definition.entries) {
        if (entry.item >= 0) definition.items[entry.item].place.path = pathOf(definition, entry);
    }
    const auto isComputed = [](const ItemDescriptor& item) { return item.type == ItemType::Computed; };
    return std::ranges::none_of(definition.items, isComputed) || compileComputedItems(definition);
}

bool recordsDiffer(RecordView a, RecordView b, const RelationDefinition& definition) {
    // Bytes behind the used part, such as remains of longer texts, do not count as a difference.
    return !std::ranges::equal(a.first(definition.usedBytes(a)), b.first(definition.usedBytes(b)));
}

}  // namespace tuvak::inline tables
