/*
 * Reads and writes one field of a record as raw bytes, as a number or as text. The item descriptor
 * says where the value lies: at a fixed offset, among texts of varying length, in a node of a
 * grouped record, or outside the record as a memo. `fieldBytes` finds the bytes for reading, and
 * `changeBytes` hands them to a callback for writing, so the encoders need not know which of the
 * fixed or grouped layouts they serve. Numbers and texts are turned into each other where the
 * field's own form is the other one, and texts pass between the item's code page and the internal
 * one.
 */
#include "tables/values/field_access.h"

#include <algorithm>
#include <numeric>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "tables/format/value_tree.h"
#include "tables/query/computed_item.h"
#include "tables/storage/memo_store.h"
#include "tables/values/stored_numbers.h"
#include "tables/values/text_values.h"
#include "tables/values/value_text.h"

namespace tuvak::inline tables {
namespace {

template <typename Byte>
std::span<Byte> partOf(std::span<Byte> bytes, std::size_t offset, std::size_t size) {
    // A part that does not fit whole is answered as empty and not cut: offset 8 and size 4 in a
    // record of 10 bytes give nothing. Callers take an empty span for a field that is not there.
    return offset + size <= bytes.size() ? bytes.subspan(offset, size) : std::span<Byte>();
}

/// The table's own record inside a joined one.
template <typename Byte>
std::span<Byte> ownRecord(const ItemDescriptor& item, std::span<Byte> record) {
    // `shift` is capped because `subspan` past the end is undefined; a record that is too short
    // gives an empty one.
    return record.subspan(std::min<std::size_t>(item.shift, record.size()));
}

// ---- Where the bytes of a value lie

/// Where the text begins whose length byte is at `lengthByte`; for the end of those bytes, where the texts end.
std::size_t variableTextOffset(const VariablePart& part, RecordView record, int lengthByte) {
    // With 20 fixed bytes and lengths 5, 3 and 7, the third text begins at 20 + 5 + 3 = 28, and
    // the texts end at 35. The start value is a `size_t` so that the sum is not kept in a byte.
    return std::accumulate(record.begin() + part.lengthsStart, record.begin() + lengthByte,
                           static_cast<std::size_t>(part.fixedBytes));
}

RecordView variableText(const ItemDescriptor& item, RecordView record) {
    // The lengths are read unchecked further on, so the fixed part must be there first.
    if (record.size() < static_cast<std::size_t>(item.variable.fixedBytes)) return {};
    return partOf(record, variableTextOffset(item.variable, record, item.offset), record[item.offset]);
}

/// The later texts move up or down, and what they leave is zeroed.
void resizeVariableText(const ItemDescriptor& item, RecordView bytes, RecordSpan record) {
    if (record.size() < static_cast<std::size_t>(item.variable.fixedBytes)) return;
    // The new text is copied before anything moves, since `bytes` may lie in the same record. It
    // is also cut to the item's length here.
    const Record text(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(std::ssize(bytes), item.length));
    const std::size_t start = variableTextOffset(item.variable, record, item.offset);
    const std::size_t oldEnd = variableTextOffset(item.variable, record, item.variable.lengthsEnd);
    const std::size_t oldLength = record[item.offset];
    // With lengths 5, 3 and 7 behind 20 fixed bytes, growing the second text from 3 to 5 moves the
    // end from 35 to 37.
    const std::size_t newEnd = oldEnd - oldLength + text.size();
    // When the texts would not fit, or the stored lengths already run past the record, the record
    // stays as it was.
    if (std::max(oldEnd, newEnd) > record.size()) return;

    // The later texts move first, because a longer new text would overwrite their beginning.
    std::memmove(record.data() + start + text.size(), record.data() + start + oldLength, oldEnd - start - oldLength);
    std::ranges::copy(text, record.data() + start);
    if (newEnd < oldEnd) std::fill(record.data() + newEnd, record.data() + oldEnd, 0);
    // The length byte changes last; the offsets above were all worked out from the old one.
    record[item.offset] = static_cast<std::uint8_t>(text.size());
}

std::optional<ValueNode> nodeOf(const ItemDescriptor& item, RecordView tree) {
    // The occurrence is counted at the node that repeats, which may lie above the item. With a
    // path of three ids and `repeatedAbove` 1, the second id is found and stepped along, and the
    // item is then looked up inside that node.
    auto node = findValueNode(tree, item.place.path[item.place.path.size() - 1 - item.place.repeatedAbove].id);
    for (int i = 0; node && i < item.place.occurrence; ++i) node = nextItemOccurrence(*node);
    if (!node || item.place.repeatedAbove == 0) return node;
    const auto inner = findValueNode(node->subtree(), item.id());
    // The inner offset counts from the subtree, so the node is built again on the whole tree;
    // `storeGroupedBytes` needs an offset that holds there.
    return inner ? ValueNode::at(tree, node->offset() + inner->offset()) : std::nullopt;
}

/// Of a grouped text only the node's own bytes count, also for a key over a part of it.
RecordView groupedBytes(const ItemDescriptor& item, RecordView tree) {
    const auto node = nodeOf(item, tree);
    if (!node) return {};
    const RecordView value = node->value();
    // Offset and length are both capped to the stored value: for a value of 6 bytes, an item at
    // offset 4 with 5 bytes gets the last 2.
    const RecordView rest = value.subspan(std::min<std::size_t>(item.offset, value.size()));
    return rest.first(std::min<std::size_t>(rest.size(), item.valueBytes()));
}

void storeGroupedBytes(const ItemDescriptor& item, RecordView bytes, RecordRef record) {
    const auto node = nodeOf(item, ownRecord(item, RecordView(record.bytes)));
    // A value of the same size is overwritten in place. Another size changes the length of the
    // record, which takes access to the whole of it and a tree that begins at its front.
    if (node && node->value().size() == bytes.size()) {
        std::memmove(record.bytes.data() + (node->value().data() - record.bytes.data()), bytes.data(), bytes.size());
    } else if (record.whole && item.shift == 0) {
        if (node) return replaceNodeValue(*record.whole, node->offset(), bytes);
        storeItemValue(*record.whole, item.place.path, Record(bytes.begin(), bytes.end()), item.place.occurrence,
                       item.place.repeatedAbove);
    }
}

[[nodiscard]] bool isPlainText(const ItemDescriptor& item) {
    return item.type == ItemType::PictureName || (item.type == ItemType::Text && item.holdsText());
}

std::uint8_t fillerOf(const ItemDescriptor& item) {
    // This leans on the order of `TextKind`: the kinds before `Int32` count as characters and are
    // filled with blanks, the others with zeros.
    const bool isCharacters = item.type == ItemType::Text ? item.textKind() < TextKind::Int32 : isPlainText(item);
    return isCharacters || (item.type == ItemType::DbfMemo && item.length >= kDbfReferenceBytes) ? ' ' : 0;
}

/// Lets `change` work on the bytes of a value of fixed size, wherever they lie.
bool changeBytes(const ItemDescriptor& item, RecordRef record, auto change) {
    // False when the field does not lie wholly in an ungrouped record, in which case `change` is
    // not called, or when `change` itself refuses.
    const auto size = static_cast<std::size_t>(item.valueBytes());
    if (!item.isGrouped()) {
        const RecordSpan bytes = partOf(record.bytes, item.shift + item.offset, size);
        return !bytes.empty() && change(bytes);
    }
    // A grouped value may be stored shorter than its field, so `change` gets a copy padded to full
    // size. The record is touched only after it has agreed.
    const RecordView old = fieldBytes(item, record.bytes);
    Record bytes(old.begin(), old.end());
    bytes.resize(size, fillerOf(item));
    if (!change(RecordSpan(bytes))) return false;
    // Plain texts lose their trailing blanks again: "ab" in a field of 10 bytes is kept as 2
    // bytes.
    storeGroupedBytes(item, isPlainText(item) ? viewOf(trimRight(textOf(bytes))) : RecordView(bytes), record);
    return true;
}

// ---- Texts

void convertPage(std::span<char> text, CodePage from, CodePage to) {
    if (from != to) convertTextCodePage(text, from, to);
}

std::string toInternalPage(std::string text, int codePage) {
    convertPage(text, codePageOf(codePage), internalCodePage());
    return text;
}

std::string toItemPage(std::string_view internal, const ItemDescriptor& item) {
    std::string text(internal);
    convertPage(text, internalCodePage(), codePageOf(item.codePage));
    return text;
}

// Binary contents go in and out without code page conversion, which would alter their bytes.
[[nodiscard]] bool isBinaryMemo(const ItemDescriptor& item) {
    return item.type == ItemType::DbfMemo ? item.subtype.isVariant() : item.type != ItemType::Memo;
}

std::vector<std::uint16_t> wordsOf(RecordView bytes) {
    std::vector<std::uint16_t> words(bytes.size() / kWordBytes);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = loadWord(&bytes[i * kWordBytes]);
    return words;
}

std::string fetchFixedText(const ItemDescriptor& item, RecordView bytes) {
    std::string text(textOf(bytes));
    // Tokens are passed over because a zero byte inside one belongs to it. The padding that
    // follows serves grouped texts, which may be stored shorter.
    replaceOutsideTokens(text, '\0', " ");
    text.resize(item.length, ' ');
    return toInternalPage(std::move(text), item.codePage);
}

std::string fetchPackedName(const ItemDescriptor& item, RecordView bytes) {
    // `bitPosition` counts characters here. For position 2 and length 4, "ABCDEFGHI" is cut to
    // "ABCDEF" and then loses its first two, leaving "CDEF". Resizing first also pads a short
    // name, so that `erase` finds its position.
    std::string text = unpackName(wordsOf(bytes));
    text.resize(item.bitPosition + item.length, ' ');
    return text.erase(0, item.bitPosition);
}

std::string fetchWideText(const ItemDescriptor& item, RecordView bytes) {
    std::u16string text = utf16FromBytes(textOf(bytes));
    std::ranges::replace(text, u'\0', u' ');
    text.resize(item.length, u' ');
    return utf16ToText(text);
}

[[nodiscard]] bool storeFixedText(const ItemDescriptor& item, std::string_view text, RecordSpan bytes) {
    std::size_t length = std::min(text.size(), bytes.size());
    // A token that does not fit is left out whole; a text that fits has none cut off.
    for (std::size_t kept = 1; length < text.size() && kept < kTokenSize && kept <= length; ++kept) {
        // `kept` is how many bytes of a token would remain before the cut. If one begins at byte 9
        // of a text cut to 10, the length falls to 9 and a blank takes its place.
        if (!isTokenAt(text, length - kept)) continue;
        length -= kept;
        break;
    }
    if (length > 0) std::memmove(bytes.data(), text.data(), length);
    std::fill(bytes.data() + length, bytes.data() + bytes.size(), ' ');
    // Conversion comes last and works in the record itself, on the text without its filling.
    convertPage(charsOf(bytes.first(length)), internalCodePage(), codePageOf(item.codePage));
    return true;
}

/// The item may be a part of a name, which shares its first and last word with the rest.
[[nodiscard]] bool storePackedName(const ItemDescriptor& item, std::string_view text, RecordSpan bytes) {
    auto words = wordsOf(bytes);
    std::string part(text);
    // Padding the part to its full length makes the replacement cover exactly the item's own
    // characters, so the name around it is packed again as it was.
    part.resize(item.length, ' ');
    packName(unpackName(words).replace(item.bitPosition, part.size(), part), words);
    for (std::size_t i = 0; i < words.size(); ++i) storeWord(&bytes[i * kWordBytes], words[i]);
    return true;
}

[[nodiscard]] bool storeWideText(std::string_view text, RecordSpan bytes) {
    std::u16string units = textToUtf16(text);
    units.resize(bytes.size() / kWordBytes, u' ');
    std::ranges::copy(utf16ToBytes(units), bytes.begin());
    return true;
}

[[nodiscard]] bool storeListedText(const ItemDescriptor& item, std::string_view text, RecordRef record) {
    // The list is asked before the number: a listed text "3" stores its code, whatever that is,
    // and not 3. A blank text stores the empty value, and one that is neither listed nor a number
    // is refused.
    if (const auto code = findListedCode(item, text)) return storeFieldValue(item, NumericValue(*code), record);
    const auto number = trim(text).empty() ? NumericValue() : number::fromText(text);
    return number && storeFieldValue(item, *number, record);
}

}  // namespace

// The answer is a view into the record and not a copy, so it must not be used after the record has
// been changed or moved. For a grouped or variable text it may be shorter than the field.
RecordView fieldBytes(const ItemDescriptor& item, RecordView record) {
    if (item.isGrouped()) return groupedBytes(item, ownRecord(item, record));
    if (item.type == ItemType::VariableText) return variableText(item, ownRecord(item, record));
    return partOf(record, item.shift + item.offset, item.valueBytes());
}

// Longer bytes are cut and shorter ones filled up, so an empty `bytes` blanks or zeroes the field;
// `clearField` relies on this.
void storeFieldBytes(const ItemDescriptor& item, RecordView bytes, RecordRef record) {
    if (item.type == ItemType::VariableText) return resizeVariableText(item, bytes, ownRecord(item, record.bytes));
    changeBytes(item, record, [&](RecordSpan target) {
        const std::size_t length = std::min(bytes.size(), target.size());
        if (length > 0) std::memmove(target.data(), bytes.data(), length);
        std::ranges::fill(target.subspan(length), fillerOf(item));
        return true;
    });
}

unsigned fetchBitField(const ItemDescriptor& item, RecordView record) {
    return loadBits(item, fieldBytes(item, record));
}

void storeBitField(const ItemDescriptor& item, unsigned value, RecordRef record) {
    changeBytes(item, record, [&](RecordSpan bytes) {
        storeBits(item, value, bytes);
        return true;
    });
}

NumericValue field_detail::fetchOtherValue(const ItemDescriptor& item, RecordView record) {
    // Memos are left out: their text is not in the record, so they fall through to the bytes that
    // are. A computed item that holds text is taken here, before the numeric evaluation below.
    if (item.holdsText() && !item.isOutside()) return textToNumberValue(fetchFieldText(item, record));
    if (item.type == ItemType::Computed) return evalComputedNumber(item, ownRecord(item, record));
    return decodeStoredNumber(item, fieldBytes(item, record));
}

bool field_detail::storeOtherValue(const ItemDescriptor& item, const NumericValue& value, RecordRef record) {
    if (!item.holdsText()) {
        return changeBytes(item, record, [&](RecordSpan bytes) { return encodeStoredNumber(item, value, bytes); });
    }
    if (value.isEmpty()) return storeFieldText(item, {}, record);
    if (value.isDateTime()) return storeFieldText(item, stampToDigits(value), record);
    std::string text = number::toText(value);
    // A number too long for the field is refused before anything is stored, and not cut, which
    // would change its value.
    if (std::ssize(text) > item.textCapacity()) return false;
    // Numbers stand right-aligned in fixed texts: 42 in a field of 6 gets four blanks in front.
    // Texts of varying length and memos take the digits alone.
    if (item.type != ItemType::VariableText && !item.isOutside()) text.insert(0, item.length - text.size(), ' ');
    return storeFieldText(item, text, record);
}

std::string fetchFieldText(const ItemDescriptor& item, RecordView record) {
    if (isPlainText(item)) return fetchFixedText(item, fieldBytes(item, record));
    if (item.isOutside()) {
        // A memo that cannot be had reads as an empty text.
        std::string bytes = loadMemoValue(item, record).value_or("");
        return isBinaryMemo(item) ? bytes : toInternalPage(std::move(bytes), item.codePage);
    }
    switch (item.type) {
        case ItemType::VariableText:
            return toInternalPage(std::string(textOf(fieldBytes(item, record))), item.codePage);
        case ItemType::PackedName: return fetchPackedName(item, fieldBytes(item, record));
        case ItemType::WideText: return fetchWideText(item, fieldBytes(item, record));
        case ItemType::Computed:
            // A computed number has no text of its own and is formatted like a stored one.
            if (item.holdsText()) return evalComputedText(item, ownRecord(item, record));
            [[fallthrough]];
        default: return formatFieldText(item, record);
    }
}

// `text` must not be longer than `bytes`, because the count of blanks is an unsigned difference
// and would wrap. Longer texts belong in `storeFixedText`.
void field_detail::copyFittingText(const ItemDescriptor& item, std::string_view text, RecordSpan bytes) {
    if (!text.empty()) std::memmove(bytes.data(), text.data(), text.size());
    std::memset(bytes.data() + text.size(), ' ', bytes.size() - text.size());
    convertPage(charsOf(bytes.first(text.size())), internalCodePage(), codePageOf(item.codePage));
}

bool field_detail::storeOtherText(const ItemDescriptor& item, std::string_view text, RecordRef record) {
    if (isPlainText(item)) {
        // An ungrouped text is written straight into the record; a grouped one goes through
        // `changeBytes`, which works on a padded copy.
        if (!item.isGrouped()) {
            // The value bytes of a plain text are its length.
            const RecordSpan bytes = partOf(record.bytes, item.shift + item.offset, item.length);
            return !bytes.empty() && storeFixedText(item, text, bytes);
        }
        return changeBytes(item, record, [&](RecordSpan bytes) { return storeFixedText(item, text, bytes); });
    }
    if (item.isOutside())
        return storeMemoInMemory(item, isBinaryMemo(item) ? std::string(text) : toItemPage(text, item));
    switch (item.type) {
        case ItemType::VariableText:
            // Trailing blanks go first, because the stored length says where the text ends and
            // they would only take room from the others.
            storeFieldBytes(item, viewOf(toItemPage(trimRight(text), item)), record);
            return true;
        case ItemType::PackedName:
            return changeBytes(item, record, [&](RecordSpan bytes) { return storePackedName(item, text, bytes); });
        case ItemType::WideText:
            return changeBytes(item, record, [&](RecordSpan bytes) { return storeWideText(text, bytes); });
        case ItemType::CodeList: return storeListedText(item, text, record);
        case ItemType::Computed: return false;
        default: {
            // A text that cannot be read as a value of this field is refused, and the record keeps
            // the old one.
            const auto value = textToFieldValue(item, text);
            return value && storeFieldValue(item, *value, record);
        }
    }
}

// One descriptor serves both records, so they must share a layout. Arrays go element by element,
// counted from 1, and computed items are skipped because nothing is stored for them.
void moveFieldValue(const ItemDescriptor& item, RecordView source, RecordRef target) {
    if (item.arrayCount > 0) {
        for (int index = 1; index <= item.arrayCount; ++index) moveFieldValue(itemElement(item, index), source, target);
    } else if (item.isBitField()) {
        // Bits are moved by value, since copying whole bytes would also carry over the neighbours
        // that share them.
        storeBitField(item, fetchBitField(item, source), target);
    } else if (item.type == ItemType::Digits) {
        leaveToRunState(storeFieldValue(item, fetchFieldValue(item, source), target));
    } else if (item.type != ItemType::Computed) {
        // The bytes are copied without conversion. For a memo these are the bytes in the record,
        // and not its text.
        storeFieldBytes(item, fieldBytes(item, source), target);
    }
}

void clearField(const ItemDescriptor& item, RecordRef record) {
    if (item.arrayCount > 0) {
        for (int index = 1; index <= item.arrayCount; ++index) clearField(itemElement(item, index), record);
    } else if (item.isBitField() || item.type == ItemType::Digits) {
        // These take the empty value through the number encoder, because filling their bytes could
        // reach beyond the field.
        leaveToRunState(storeFieldValue(item, NumericValue(), record));
    } else if (item.type != ItemType::Computed) {
        // No bytes at all means filling alone: blanks for characters and zeros for most else. A
        // grouped plain text shrinks to nothing, since its blanks are trimmed.
        storeFieldBytes(item, {}, record);
        // Clearing the bytes in the record does not reach a text held in memory, so that is
        // emptied as well.
        if (item.isOutside()) leaveToRunState(storeMemoInMemory(item, {}));
    }
}

}  // namespace tuvak::inline tables
