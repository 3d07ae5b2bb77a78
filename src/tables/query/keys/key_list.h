#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runtime/letters.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/fields/field_part.h"

namespace tuvak::inline tables {

/// How texts are ordered.
enum class Collation : std::uint8_t {
    Bytes,
    /// Czech order word by word, "ch" behind "h"; case and accents decide only between words that are otherwise equal.
    National,
    /// By the letters without case and accents.
    Folded,
};

/// One key. Its mode is kept as table files store it: the sum of its option numbers, negative for a descending key.
struct KeyDescriptor {
    static constexpr int kPlainMode = 5;
    /// "#" alone. In a look-up, a greater value counts as equal: the nearest key is found.
    static constexpr int kNearestMode = 3;

    FieldPart field;
    int mode = kPlainMode;

    [[nodiscard]] bool descending() const { return mode < 0; }
    Collation collation() const;
};

struct KeyList {
    std::vector<KeyDescriptor> keys;
    /// The list ended with "!".
    bool open = false;

    [[nodiscard]] bool empty() const { return keys.empty(); }
    std::size_t size() const { return keys.size(); }
};

/// Reads keys `name[:[start:]length][#&+~][-]`, separated by "," or "\", up to ".", "!" or the end of the line.
/// Errors: 15 "+" on a number, 69 unknown name, 82 bad separator, 110 a part beyond the field, 115 a start where there
/// is none, 203 a memo.
[[nodiscard]] std::optional<KeyList> parseKeyList(ArgumentScanner& arguments, const FieldScope& scope);

/// The keys of a record as `sortKeyLength` bytes that compare, unsigned, as the records order. Whoever meets a record
/// more than once (a sort, a merge, a change of group) keeps this in place of comparing records. Replaces `key`.
void buildSortKey(RecordView record, const KeyList& list, std::string& key);
std::size_t sortKeyLength(const KeyList& list);
/// Appends the bytes of one key.
void appendSortKey(RecordView record, const KeyDescriptor& key, std::string& bytes);

/// The keys of a list resolved once, for whoever builds the keys of many records: it gives what `buildSortKey` gives.
/// `list` must outlive it.
class SortKeyBuilder {
public:
    explicit SortKeyBuilder(const KeyList& list);

    /// Replaces `key`.
    void build(RecordView record, std::string& key);
    /// Writes the `length` bytes of the key at `key`.
    void build(RecordView record, char* key);
    std::size_t length() const { return length_; }

    /// The key is its parts one after another, each of a fixed length: of two keys the first part that differs
    /// decides. Replaces `bytes` with part `index`.
    std::size_t partCount() const { return parts_.size(); }
    void buildPart(std::size_t index, RecordView record, std::string& bytes);

private:
    struct Part {
        const KeyDescriptor* key = nullptr;
        std::size_t length = 0;
        /// For a fixed text in national order, weighed where it lies in the record: the weights of its code page,
        /// marked as the key writer reads them. Else null.
        const std::array<std::uint16_t, 256>* weights = nullptr;
        /// The record bytes that the key takes, and how far the record must reach for the field to be there.
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t reach = 0;
        /// A number in eight bytes, with the decimals to which it is brought.
        bool narrowNumber = false;
        int decimals = 0;
    };

    void buildPart(const Part& part, RecordView record, char* out);

    std::vector<Part> parts_;
    std::size_t length_ = 0;
    std::string scratch_;
};

/// Negative when `a` comes first, 0 when they are equal, else positive; but see `kNearestMode`.
int compareRecordKey(RecordView a, RecordView b, const KeyDescriptor& key);
int compareRecordKeys(RecordView a, RecordView b, const KeyList& list);

/// The index of the first key in which the records differ, or the number of keys.
std::size_t firstDifferingKey(RecordView a, RecordView b, const KeyList& list);

/// Orders two texts as `Collation::National` does.
int compareInNationalOrder(std::string_view a, std::string_view b);

/// The weights by which the first word of a text is ordered before case and accents count, one for each letter
/// and one for the blank behind them.
std::string firstWordWeights(std::string_view text, const KeyDescriptor& key);

}  // namespace tuvak::inline tables
