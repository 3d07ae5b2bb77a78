// The order of records is defined once, as the order of their sort keys; comparing two records builds both.

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "runtime/character_tables.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "tables/query/keys/key_list.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

constexpr unsigned char kBlankWeight = 1;
/// Between "h" and "i".
constexpr unsigned char kChWeight = 72;
constexpr unsigned char kTokenWeight = 0xFF;
/// Tells "C" from "c" and "H" from "h".
constexpr int kCaseBit = 0x20;
constexpr std::size_t kWideWeightBytes = 3;

[[nodiscard]] bool numbersAreWide() { return numberFormat().limbCount > kMinLimbCount; }

void appendBigEndian(std::string& bytes, std::uint64_t value, std::size_t size) {
    const std::size_t start = bytes.size();
    bytes.resize(start + size);
    for (std::size_t i = 0; i < size; ++i) bytes[start + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

void invert(char* first, char* last) {
    std::transform(first, last, first, [](char c) { return static_cast<char>(~c); });
}

void invertFrom(std::string& bytes, std::size_t start) { invert(bytes.data() + start, bytes.data() + bytes.size()); }

/// A number of at most 64 bits in eight bytes that order as it does; the empty value comes behind all numbers, as
/// the mark that stands for it in a field does.
void writeNarrowNumberKey(char* out, const NumericValue& value) {
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    const std::int64_t digits = value.isEmpty() ? std::numeric_limits<std::int64_t>::max() : number::toInt64(value);
    const std::uint64_t ordered = static_cast<std::uint64_t>(digits) ^ kSignBit;
    for (std::size_t i = 0; i < sizeof ordered; ++i)
        out[i] = static_cast<char>(ordered >> (8 * (sizeof ordered - 1 - i)));
}

void appendNumberKey(std::string& bytes, const NumericValue& value) {
    if (!numbersAreWide()) {
        const std::size_t start = bytes.size();
        bytes.resize(start + sizeof(std::int64_t));
        writeNarrowNumberKey(bytes.data() + start, value);
        return;
    }
    bytes += static_cast<char>(value.isEmpty() ? 2 : value.isNegative() ? 0 : 1);
    const std::size_t start = bytes.size();
    const NumericValue::Magnitude magnitude = value.magnitude();
    for (auto word = magnitude.rbegin(); word != magnitude.rend(); ++word) appendBigEndian(bytes, *word, sizeof *word);
    if (value.isNegative()) invertFrom(bytes, start);
}

/// The decimals to which a key brings the number of its field.
int keyDecimals(const FieldPart& field) {
    return field.selector == 0 && field.range.isWhole() ? valueDecimals(field.item) : 0;
}

NumericValue keyNumber(const FieldPart& field, RecordView record, int decimals) {
    const NumericValue value = field.number(record);
    return value.tag() == decimals || value.isEmpty() ? value : number::withDecimals(value, decimals);
}

/// A letter's weight, with a mark on the bytes that need more than their weight: the end of a word (a blank, a NUL or
/// a byte of no weight), the lead of a token, and the "c" that may begin "ch". One look at the table then decides
/// for most letters.
using MarkedWeights = std::array<std::uint16_t, character_tables::kByteCount>;
constexpr std::uint16_t kLookCloser = 0x100;

MarkedWeights markWeights(const ByteTable& weights) {
    MarkedWeights marked{};
    for (std::size_t c = 0; c < marked.size(); ++c) {
        const bool closer =
            weights[c] <= kBlankWeight || c == static_cast<unsigned char>(kTokenLead) || (c | kCaseBit) == 'c';
        marked[c] = static_cast<std::uint16_t>(weights[c] | (closer ? kLookCloser : 0));
    }
    return marked;
}

const MarkedWeights& markedWeights(CodePage page) {
    static const auto tables = [] {
        std::array<MarkedWeights, character_tables::kPageCount> all{};
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = markWeights(collationWeights(static_cast<CodePage>(i)));
        return all;
    }();
    return tables[character_tables::tableIndex(page)];
}

/// Writes the weights of the word that starts at `at`, and answers where it ends. A character that the code page
/// lacks is one letter, behind all of the page's own; its code then orders it among its kind. `out` has room for a
/// weight per byte of the word.
/// Inlined, since it runs for every word of every key that a sort builds.
[[gnu::always_inline]] inline const char* writeWordWeights(char*& out, const char* at, const char* end,
                                                           const MarkedWeights& weights) {
    char* written = out;
    while (at != end) {
        // First the letters that their weights alone decide, by their place in the run of them.
        const auto rest = static_cast<std::size_t>(end - at);
        std::size_t plain = 0;
        for (; plain < rest; ++plain) {
            const std::uint16_t weight = weights[static_cast<unsigned char>(at[plain])];
            if (weight & kLookCloser) break;
            written[plain] = static_cast<char>(weight);
        }
        written += plain;
        at += plain;
        if (at == end) break;
        const auto c = static_cast<unsigned char>(*at);
        std::uint16_t weight = weights[c];
        if (c == '\0') break;
        if (c == kTokenLead && isTokenAt({at, static_cast<std::size_t>(end - at)}, 0)) {
            *written++ = static_cast<char>(kTokenWeight);
            at += kTokenSize;
            continue;
        }
        if ((weight & ~kLookCloser) == kBlankWeight) break;
        if ((c | kCaseBit) == 'c' && end - at > 1 && (at[1] | kCaseBit) == 'h') {
            weight = kChWeight;
            ++at;
        }
        *written++ = static_cast<char>(weight);
        ++at;
    }
    out = written;
    return at;
}

std::size_t appendWordWeights(std::string& bytes, std::string_view text, const MarkedWeights& weights) {
    const std::size_t start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    const char* const end = writeWordWeights(out, text.data(), text.data() + text.size(), weights);
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return static_cast<std::size_t>(end - text.data());
}

/// Without the blanks at its end; as `withoutTrailing`, but eight bytes at a time: in the last eight, compared with
/// blanks, the bytes that are blanks are the zero bytes at the high end.
[[gnu::always_inline]] inline std::string_view withoutTrailingBlanks(std::string_view text) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    constexpr int kByteBits = 8;
    const char* const begin = text.data();
    const char* end = begin + text.size();
    bool found = false;
    while (end - begin >= static_cast<std::ptrdiff_t>(sizeof kEightBlanks)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, end - sizeof eight, sizeof eight);
        eight = (std::endian::native == std::endian::little ? eight : __builtin_bswap64(eight)) ^ kEightBlanks;
        if (eight != 0) {
            end -= std::countl_zero(eight) / kByteBits;
            found = true;
            break;
        }
        end -= sizeof eight;
    }
    if (!found) {
        while (end != begin && end[-1] == ' ') --end;
    }
    const auto length = static_cast<std::size_t>(end - begin);
    if (length == text.size()) return text;
    // A token whose last bytes were taken for blanks stays whole; as `prefixKeepingToken`, without a loop.
    if (length >= kTokenSize - 1 && isTokenAt(text, length - (kTokenSize - 1))) return text.substr(0, length + 1);
    if (length >= kTokenSize - 2 && isTokenAt(text, length - (kTokenSize - 2))) return text.substr(0, length + 2);
    return text.substr(0, length);
}

/// Copies a word and answers the end of the copy. Most words are short: from four bytes to eight, two overlapping
/// copies of four take them whole.
[[gnu::always_inline]] inline char* copyWord(char* out, const char* word, std::size_t size) {
    constexpr std::size_t kQuarter = sizeof(std::uint32_t);
    if (size >= kQuarter && size <= 2 * kQuarter) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, word, kQuarter);
        std::memcpy(&tail, word + size - kQuarter, kQuarter);
        std::memcpy(out, &head, kQuarter);
        std::memcpy(out + size - kQuarter, &tail, kQuarter);
    } else if (size > 2 * kQuarter) {
        std::memcpy(out, word, size);
    } else {
        for (std::size_t i = 0; i < size; ++i) out[i] = word[i];
    }
    return out + size;
}

/// For each word its weights, the weight of a blank, and its own bytes. Words of equal weights are equally long, so
/// the bytes of two keys meet only bytes. A word takes at most two bytes for each of its own and one for the blank
/// behind it, so `out` needs room for twice the text and one byte.
[[gnu::always_inline]] inline char* writeNationalKey(char* out, std::string_view text, const MarkedWeights& weights) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const char* const word = at;
        at = writeWordWeights(out, at, end, weights);
        *out++ = static_cast<char>(kBlankWeight);
        out = copyWord(out, word, static_cast<std::size_t>(at - word));
        if (at != end) ++at;
    }
    return out;
}

void appendNationalKey(std::string& bytes, std::string_view text, CodePage page) {
    text = withoutTrailingBlanks(text);
    const std::size_t start = bytes.size();
    bytes.resize(start + 2 * text.size() + 1);
    char* const end = writeNationalKey(bytes.data() + start, text, markedWeights(page));
    bytes.resize(static_cast<std::size_t>(end - bytes.data()));
}

void appendPlainKey(std::string& bytes, std::string_view text, Collation collation) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isTokenAt(text, i)) {
            // Folding would change the bytes of the code into those of another character.
            bytes += text.substr(i, kTokenSize);
            i += kTokenSize - 1;
            continue;
        }
        const char c = text[i];
        bytes += c == '\0' ? ' ' : collation == Collation::Folded ? upcaseNational(c) : c;
    }
}

void appendWideKey(std::string& bytes, const FieldPart& field, RecordView record) {
    const std::u16string whole = utf16FromBytes(textOf(fieldBytes(field.item, record)));
    const Subrange part = field.range.within(static_cast<int>(whole.size()));
    std::u16string text = whole.substr(part.start, part.length);
    text.resize(field.capacity(), u' ');
    for (const char16_t unit : text) appendBigEndian(bytes, wideCollationWeight(unit ? unit : u' '), kWideWeightBytes);
}

/// Packed names order by their codes, whatever the options say.
void appendPackedKey(std::string& bytes, std::string_view text) {
    for (const char c : text) bytes += static_cast<char>(kPackedAlphabet.find(c));
}

std::size_t keyLength(const KeyDescriptor& key) {
    const FieldPart& field = key.field;
    if (!field.item.holdsText()) return numbersAreWide() ? 1 + sizeof(NumericValue::Magnitude) : sizeof(std::int64_t);
    const auto capacity = static_cast<std::size_t>(field.capacity());
    if (field.item.type == ItemType::WideText) return capacity * kWideWeightBytes;
    const bool national = key.collation() == Collation::National && field.item.type != ItemType::PackedName;
    return national ? 2 * capacity + 1 : capacity;
}

/// Answers the byte that stands for the blanks behind the text.
char appendTextKey(std::string& bytes, const KeyDescriptor& key, RecordView record) {
    const FieldPart& field = key.field;
    const ItemType type = field.item.type;
    if (type == ItemType::WideText) {
        appendWideKey(bytes, field, record);
        return '\0';
    }
    if (type == ItemType::PackedName) {
        appendPackedKey(bytes, field.text(record));
        return '\0';
    }
    const auto capacity = static_cast<std::size_t>(field.capacity());
    if (key.collation() != Collation::National) {
        appendPlainKey(bytes, field.text(record).substr(0, capacity), key.collation());
        return ' ';
    }
    if (type == ItemType::Text || type == ItemType::VariableText) {
        const std::string_view stored = textOf(fieldBytes(field.item, record));
        const Subrange part = field.range.within(static_cast<int>(stored.size()));
        appendNationalKey(bytes, stored.substr(part.start, part.length), codePageOf(field.item.codePage));
    } else {
        appendNationalKey(bytes, field.text(record).substr(0, capacity), internalCodePage());
    }
    return static_cast<char>(kBlankWeight);
}

int compareExactly(RecordView a, RecordView b, const KeyDescriptor& key) {
    std::string first;
    std::string second;
    appendSortKey(a, key, first);
    appendSortKey(b, key, second);
    return first.compare(second);
}

}  // namespace

void appendSortKey(RecordView record, const KeyDescriptor& key, std::string& bytes) {
    const std::size_t start = bytes.size();
    if (key.field.item.holdsText()) {
        const char filler = appendTextKey(bytes, key, record);
        bytes.resize(start + keyLength(key), filler);
    } else {
        appendNumberKey(bytes, keyNumber(key.field, record, keyDecimals(key.field)));
    }
    if (key.descending()) invertFrom(bytes, start);
}

void buildSortKey(RecordView record, const KeyList& list, std::string& key) {
    key.clear();
    for (const KeyDescriptor& descriptor : list.keys) appendSortKey(record, descriptor, key);
}

SortKeyBuilder::SortKeyBuilder(const KeyList& list) {
    for (const KeyDescriptor& key : list.keys) {
        Part& part = parts_.emplace_back(Part{.key = &key, .length = keyLength(key)});
        const ItemDescriptor& item = key.field.item;
        const bool fixedText = item.type == ItemType::Text && !item.isGrouped() && item.holdsText();
        if (!item.holdsText() && !numbersAreWide()) {
            part.narrowNumber = true;
            part.decimals = keyDecimals(key.field);
        }
        const Subrange characters = key.field.range.within(item.valueBytes());
        // A text that could be longer than its key is cut as `appendSortKey` cuts it.
        if (fixedText && key.collation() == Collation::National &&
            2 * static_cast<std::size_t>(characters.length) + 1 <= part.length) {
            part.weights = &markedWeights(codePageOf(item.codePage));
            const auto offset = static_cast<std::size_t>(item.shift + item.offset);
            part.first = offset + static_cast<std::size_t>(characters.start);
            part.count = static_cast<std::size_t>(characters.length);
            part.reach = offset + static_cast<std::size_t>(item.valueBytes());
        }
        length_ += part.length;
    }
}

/// Inlined, since it runs for every key that a sort builds.
[[gnu::always_inline]] inline void SortKeyBuilder::buildPart(const Part& part, RecordView record, char* out) {
    if (part.narrowNumber) {
        writeNarrowNumberKey(out, keyNumber(part.key->field, record, part.decimals));
        if (part.key->descending()) invert(out, out + part.length);
        return;
    }
    if (!part.weights || part.reach > record.size()) {
        scratch_.clear();
        appendSortKey(record, *part.key, scratch_);
        scratch_.resize(part.length);
        std::copy_n(scratch_.data(), part.length, out);
        return;
    }
    const std::string_view text = withoutTrailingBlanks(textOf(record.subspan(part.first, part.count)));
    char* const end = writeNationalKey(out, text, *part.weights);
    std::fill(end, out + part.length, static_cast<char>(kBlankWeight));
    if (part.key->descending()) invert(out, out + part.length);
}

void SortKeyBuilder::build(RecordView record, std::string& key) {
    key.resize(length_);
    build(record, key.data());
}

void SortKeyBuilder::build(RecordView record, char* out) {
    for (const Part& part : parts_) {
        buildPart(part, record, out);
        out += part.length;
    }
}

void SortKeyBuilder::buildPart(std::size_t index, RecordView record, std::string& bytes) {
    const Part& part = parts_[index];
    bytes.resize(part.length);
    buildPart(part, record, bytes.data());
}

std::size_t sortKeyLength(const KeyList& list) {
    std::size_t length = 0;
    for (const KeyDescriptor& key : list.keys) length += keyLength(key);
    return length;
}

int compareRecordKey(RecordView a, RecordView b, const KeyDescriptor& key) {
    const int order = compareExactly(a, b, key);
    return std::abs(key.mode) == KeyDescriptor::kNearestMode ? std::min(order, 0) : order;
}

int compareRecordKeys(RecordView a, RecordView b, const KeyList& list) {
    for (const KeyDescriptor& key : list.keys) {
        if (const int order = compareRecordKey(a, b, key)) return order;
    }
    return 0;
}

std::size_t firstDifferingKey(RecordView a, RecordView b, const KeyList& list) {
    const auto differs = [&](const KeyDescriptor& key) { return compareExactly(a, b, key) != 0; };
    return static_cast<std::size_t>(std::ranges::find_if(list.keys, differs) - list.keys.begin());
}

int compareInNationalOrder(std::string_view a, std::string_view b) {
    const auto keyOf = [length = 2 * std::max(a.size(), b.size()) + 1](std::string_view text) {
        std::string key;
        appendNationalKey(key, text, internalCodePage());
        key.resize(length, static_cast<char>(kBlankWeight));
        return key;
    };
    return keyOf(a).compare(keyOf(b));
}

std::string firstWordWeights(std::string_view text, const KeyDescriptor& key) {
    std::string weights;
    const std::string_view word = text.substr(0, findOutsideTokens(text, " "));
    if (key.field.item.type == ItemType::PackedName) {
        appendPackedKey(weights, toUpperCz(word) + ' ');
    } else if (key.collation() == Collation::National) {
        appendWordWeights(weights, word, markedWeights(internalCodePage()));
        weights += static_cast<char>(kBlankWeight);
    } else {
        appendPlainKey(weights, std::string(word) + ' ', key.collation());
    }
    return weights;
}

}  // namespace tuvak::inline tables
