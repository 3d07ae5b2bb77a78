/*
 * Works out how the keys of an index lie in its entries, and turns records into entries and back.
 * `plan` is the centre: it checks the keys against the table, gives each distinct source one
 * column, lays out the key relation and derives the key lists for entries and for records.
 * `describe` writes the keys in a fixed layout that `fieldNames` and `restore` read; `restore`
 * ends in `plan`, so the places in an entry are computed anew. `makeEntry` and `unpackEntry` only
 * walk the finished columns. An entry is sealed last, since the key sum covers its links and
 * number.
 */
#include "tables/query/index/index_keys.h"

#include <algorithm>
#include <cstring>

#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "tables/format/item_types.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/query/keys/stored_keys.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint16_t kKeySumSeed = 0x6B1D;
// Nine words, the name and a four-byte id. `describe`, `readSource` and `fieldNames` each count on
// this layout, so they change together with it.
constexpr std::size_t kSourceBytes = 34;
constexpr std::size_t kCountBytes = 4;
constexpr int kSubtypeShift = 5;

/// What the key sum would have to be, and where it lies.
std::pair<std::uint16_t, std::size_t> keySumOf(RecordView entry, const EntryTail& tail) {
    // The sum lies directly before the tail. In a tree entry of 40 bytes the tail takes 12, so the
    // sum is at 40 - 12 - 2 = 26; in a separate index the tail takes 4 and the sum is at 34.
    const std::size_t place = entry.size() - tail.bytes() - kWordBytes;
    std::uint16_t sum = kKeySumSeed;
    // The word that holds the sum counts as zero, so sealing and checking agree whatever is stored
    // there. The sum wraps at 16 bits.
    for (std::size_t i = 0; i + 1 < entry.size(); i += kWordBytes) sum += i == place ? 0 : loadWord(&entry[i]);
    return {sum, place};
}

[[nodiscard]] bool isComputed(const FieldPart& field) { return field.item.type == ItemType::Computed; }

/// An entry holds a whole field, but of a computed item just the part that is the key.
FieldPart columnSource(const FieldPart& key) { return isComputed(key) ? key : FieldPart{.item = key.item}; }

// Takes over what describes the value, but not offset, shift or array count: the column gets its
// own place when `plan` lays out the relation.
ItemDescriptor columnItem(const FieldPart& source) {
    const ItemDescriptor& from = source.item;
    ItemDescriptor item{.name = from.name,
                        .type = from.type,
                        .subtype = from.subtype,
                        .length = from.length,
                        .decimals = from.decimals,
                        .codePage = from.codePage,
                        .display = {.picture = from.display.picture, .widthCode = from.display.widthCode},
                        .mayBeEmpty = from.mayBeEmpty,
                        .values = from.values};
    if (from.type == ItemType::Counter) {
        // The other kind makes `copiesBytes` false, so a counter is converted on its way into an
        // entry and back.
        item.setKind(ItemType::Decimal);
    } else if (from.type == ItemType::VariableText || (isComputed(source) && from.holdsText())) {
        // Entries all have one length, so text that varies gets a column as long as the source can
        // become.
        item.setKind(ItemType::Text);
        item.length = source.capacity();
    } else if (isComputed(source)) {
        // A computed number is held in eight bytes. The decimals set here are the ones that
        // `makeEntry` hands to `withTag`, so both must stay in step.
        item.setKind(ItemType::Binary);
        item.length = sizeof(std::int64_t);
        item.decimals = valueDecimals(from);
    }
    return item;
}

ItemDescriptor wordsItem(std::string name, std::size_t bytes) {
    // The 12 tail bytes of a tree entry become 6 words, the 4 of a separate index 2.
    const int words = static_cast<int>(bytes) / kWordBytes;
    return {.name = std::move(name),
            .type = ItemType::Decimal,
            .length = words,
            .display = {.widthCode = static_cast<std::int16_t>(words * kDigitsPerWord)}};
}

bool copiesBytes(const ItemDescriptor& from, const ItemDescriptor& to) {
    // One type on both sides is not enough: bit fields, digits and grouped items go through
    // `transferField` even then.
    return from.type == to.type && !from.isBitField() && from.type != ItemType::Digits && !from.isGrouped() &&
           !to.isGrouped();
}

void copyValue(const ItemDescriptor& from, RecordView source, const ItemDescriptor& to, Record& target) {
    if (copiesBytes(from, to)) {
        // Most keys are fields of one size in place in both records: their bytes are copied as they lie.
        const auto size = static_cast<std::size_t>(from.valueBytes());
        const auto fromAt = static_cast<std::size_t>(from.shift + from.offset);
        const auto toAt = static_cast<std::size_t>(to.shift + to.offset);
        // Both ends are checked against the actual buffers, so a record shorter than its
        // definition takes the slower way below.
        if (from.type != ItemType::VariableText && to.valueBytes() == from.valueBytes() &&
            fromAt + size <= source.size() && toAt + size <= target.size()) {
            std::memcpy(target.data() + toAt, source.data() + fromAt, size);
            return;
        }
        storeFieldBytes(to, fieldBytes(from, source), target);
    } else {
        leaveToRunState(transferField(from, source, to, target));
    }
}

const ItemDescriptor* findOwner(const RelationDefinition& table, const ItemDescriptor& key) {
    const auto owns = [&](const ItemDescriptor& item) { return item.name == key.name && item.id() == key.id(); };
    const auto found = std::ranges::find_if(table.items, owns);
    // A key whose item carries a shift is refused even if name and id agree. The pointer leads
    // into `table.items` and lives no longer than that.
    return found == table.items.end() || key.shift != 0 ? nullptr : &*found;
}

/// Names are stored cut, so of several that agree the one in the same place is meant.
const ItemDescriptor* findDescribed(const RelationDefinition& table, std::string_view name, std::uint32_t id,
                                    int offset) {
    const ItemDescriptor* found = nullptr;
    for (const ItemDescriptor& item : table.items) {
        if (item.id() != id || !table.sameName(std::string_view(item.name).substr(0, kItemNameWidth), name)) continue;
        // The offset only breaks ties: the first match stands until one at the stored offset turns
        // up. A field that has moved in the record is therefore still found.
        if (!found || item.offset == offset) found = &item;
    }
    return found;
}

std::uint16_t typeWord(const ItemDescriptor& item) {
    // The type fills the low five bits and the subtype those above: type 3 with subtype byte 2
    // gives 3 | 2 << 5 = 67.
    return static_cast<std::uint16_t>(static_cast<int>(item.type) | item.subtype.byte() << kSubtypeShift);
}

std::optional<FieldPart> readSource(ByteReader& bytes, const RelationDefinition& table) {
    // The reads must follow the order in which `describe` writes.
    const std::uint16_t type = bytes.u16();
    const int offset = bytes.u16();
    const int length = bytes.u16();
    const int element = bytes.u16();
    const Subrange range{bytes.i16(), bytes.i16()};
    const int selector = bytes.u16();
    // The column's offset and length in the entry are passed over, because `plan` derives them
    // again.
    bytes.skip(2 * kWordBytes);
    const std::string_view name = trimRight(bytes.bytes(kItemNameWidth));
    const ItemDescriptor* item = findDescribed(table, name, bytes.u32(), offset);
    // One test of the reader after the last read covers all of them. Type and length must still be
    // those of the description, while a differing offset is accepted.
    if (!bytes.ok() || !item || typeWord(*item) != type || item->length != length || item->isOutside() ||
        element > item->arrayCount || selector > lastSelectorOf(*item)) {
        return std::nullopt;
    }
    // Element 0 means that the key is no array element; `itemElement` is then asked for the first.
    return FieldPart{itemElement(*item, std::max(element, 1)), range, selector};
}

}  // namespace

void EntryTail::seal(RecordSpan entry) const {
    if (!hasKeySum) return;
    const auto [sum, place] = keySumOf(entry, *this);
    storeWord(&entry[place], sum);
}

bool EntryTail::isSound(RecordView entry) const {
    // Without a key sum there is nothing to compare, so the entry passes.
    if (!hasKeySum) return true;
    const auto [sum, place] = keySumOf(entry, *this);
    return loadWord(&entry[place]) == sum;
}

// Runs in three steps: collect the columns, lay out the relation, then derive places and key lists
// from the laid-out items. The order matters, as offsets are unknown before the layout.
std::optional<IndexKeys> IndexKeys::plan(const RelationDefinition& table, KeyList keys, EntryTail tail) {
    IndexKeys index;
    index.tail_ = tail;
    RelationDefinition relation{.isIndex = true,
                                .hasKeySum = tail.hasKeySum,
                                .codePage = table.codePage,
                                .nameWidth = std::max(table.nameWidth, kItemNameWidth),
                                .name = table.name};
    // Several keys may share a column. With keys on a part of A, on B and on another part of A
    // this becomes 0, 1, 0, and the entry holds A once.
    std::vector<std::size_t> columnOfKey;
    for (const KeyDescriptor& key : keys.keys) {
        const ItemDescriptor* owner = findOwner(table, key.field.item);
        if (!owner || owner->isOutside()) return rejectAnswer(Error::BadKeyType);
        index.elements_.push_back(elementIndexOf(*owner, key.field.item));

        const FieldPart source = columnSource(key.field);
        const auto shared =
            std::ranges::find_if(index.columns_, [&](const Column& c) { return c.source.sameAs(source); });
        // For a new source the search ends at `end()`, so this is the index that the column added
        // below will get.
        columnOfKey.push_back(static_cast<std::size_t>(shared - index.columns_.begin()));
        if (shared != index.columns_.end()) continue;
        index.columns_.push_back({source, {}});
        relation.items.push_back(columnItem(source));
    }
    // The key sum and the tail come after all columns. So `relation.items[i]` belongs to
    // `columns_[i]`, and `EntryTail` can count back from the end of an entry.
    if (tail.hasKeySum) relation.items.push_back(wordsItem("ksum", kWordBytes));
    relation.items.push_back(wordsItem("index", tail.bytes()));
    if (!layoutRecordItems(relation) || !completeDefinition(relation)) return std::nullopt;

    for (std::size_t i = 0; i < index.columns_.size(); ++i) {
        Column& column = index.columns_[i];
        column.item = relation.items[i];
        const ItemDescriptor& from = column.source.item;
        column.from = static_cast<std::size_t>(from.shift + from.offset);
        column.to = static_cast<std::size_t>(column.item.shift + column.item.offset);
        column.size = static_cast<std::size_t>(from.valueBytes());
        // The target's bounds are settled here once, since entries have a fixed size; the source's
        // are tested for each record in `makeEntry`.
        column.inPlace = !isComputed(column.source) && copiesBytes(from, column.item) &&
                         from.type != ItemType::VariableText && column.item.valueBytes() == from.valueBytes() &&
                         column.to + column.size <= static_cast<std::size_t>(relation.recordBytes);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyDescriptor& key = keys.keys[i];
        // The column of a computed key holds just the wanted part, so its entry key covers the
        // whole column. Other keys keep their part, as the column holds the whole field.
        FieldPart field = isComputed(key.field) ? FieldPart{} : key.field;
        field.item = relation.items[columnOfKey[i]];
        field.range = field.range.isWhole() ? field.range : field.range.within(field.item.length);
        index.entryKeys_.keys.push_back({std::move(field), key.mode});
        // The sizes stay equal only until the first computed key. For A, a computed B and C, just
        // A gets in: at C the list has 1 key and `i` is 2.
        if (!isComputed(key.field) && index.searchKeys_.size() == i) index.searchKeys_.keys.push_back(key);
    }
    // Moved only now, because the loops above still read `keys`.
    index.recordKeys_ = std::move(keys);
    index.keyRelation_ = std::make_shared<const RelationDefinition>(std::move(relation));
    return index;
}

std::optional<IndexKeys> IndexKeys::restore(const RelationDefinition& table, std::string_view description,
                                            std::size_t keyCount, EntryTail tail) {
    ByteReader bytes(description);
    if (description.size() < descriptionBytes(keyCount)) return std::nullopt;
    // The stored keys of all fields come first and their sources after the count, so the modes are
    // read in one pass and the fields in a second.
    KeyList keys;
    while (keys.size() < keyCount) keys.keys.push_back({.mode = StoredKey::read(bytes).mode});
    bytes.skip(kCountBytes);
    for (KeyDescriptor& key : keys.keys) {
        std::optional<FieldPart> field = readSource(bytes, table);
        if (!field) return std::nullopt;
        key.field = std::move(*field);
    }
    return plan(table, std::move(keys), tail);
}

std::vector<std::string> IndexKeys::fieldNames(std::string_view description, std::size_t keyCount) {
    // These are the nine words that `describe` writes for a key before its name.
    constexpr std::size_t kWordsBeforeName = 9;
    std::vector<std::string> names;
    if (description.size() < descriptionBytes(keyCount)) return names;
    ByteReader bytes(description);
    bytes.skip(keyCount * StoredKey::kBytes + kCountBytes);
    for (std::size_t key = 0; key < keyCount; ++key) {
        bytes.skip(kWordsBeforeName * sizeof(std::uint16_t));
        // A name comes back as it was stored, cut to `kItemNameWidth` and without the padding.
        names.emplace_back(trimRight(bytes.bytes(kItemNameWidth)));
        bytes.skip(sizeof(std::uint32_t));
    }
    return names;
}

std::size_t IndexKeys::descriptionBytes(std::size_t keyCount) {
    // Two keys take 2 * (`StoredKey::kBytes` + 34) + 4 bytes.
    return keyCount * (StoredKey::kBytes + kSourceBytes) + kCountBytes;
}

std::string IndexKeys::describe() const {
    const auto word = [](auto value) { return static_cast<std::uint16_t>(value); };
    ByteWriter bytes;
    // The keys written here are those of the entry, while the sources below are fields of the
    // table's record.
    for (const KeyDescriptor& key : entryKeys_.keys) encodeKey(key)->write(bytes);
    bytes.u16(word(recordKeys_.size())).u16(0);
    for (std::size_t i = 0; i < recordKeys_.size(); ++i) {
        const auto& [item, range, selector] = recordKeys_.keys[i].field;
        const ItemDescriptor& column = entryKeys_.keys[i].field.item;
        bytes.u16(typeWord(item)).u16(word(item.offset)).u16(word(item.length)).u16(word(elements_[i]));
        bytes.u16(word(range.start)).u16(word(range.length)).u16(word(selector));
        bytes.u16(word(column.offset)).u16(word(column.length));
        bytes.fixedText(item.name, kItemNameWidth, ' ').u32(item.id());
    }
    return bytes.take();
}

void IndexKeys::makeEntry(RecordView record, RecordNumber number, Record& entry) const {
    // The entry before this one has its size, as a rule.
    if (entry.size() != entryBytes()) entry.resize(entryBytes());
    // A reused entry still has the bytes of the record before. Clearing also leaves links, key sum
    // and gaps at zero until the caller fills them.
    std::memset(entry.data(), 0, entry.size());
    for (const auto& [source, item, inPlace, from, to, size] : columns_) {
        // A record too short for the plain copy goes through `copyValue` instead.
        if (inPlace && from + size <= record.size()) {
            std::memcpy(entry.data() + to, record.data() + from, size);
        } else if (!isComputed(source)) {
            copyValue(source.item, record, item, entry);
        } else if (item.holdsText()) {
            leaveToRunState(storeFieldText(item, source.text(record), entry));
        } else {
            leaveToRunState(storeFieldValue(item, source.number(record).withTag(item.decimals), entry));
        }
    }
    EntryTail::setNumber(entry, number);
}

void IndexKeys::unpackEntry(RecordView entry, Record& record) const {
    // Computed columns are left out, so those items keep what the record held. Other columns give
    // back the whole field, even where the key is only a part of it.
    for (const Column& column : columns_) {
        if (!isComputed(column.source)) copyValue(column.item, entry, column.source.item, record);
    }
}

}  // namespace tuvak::inline tables
