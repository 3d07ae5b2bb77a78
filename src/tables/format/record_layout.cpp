/*
 * Gives the items of a new definition their places in the record and their separators in the
 * default listing. layoutRecordItems sorts pointers to the items by Placement and passes them to a
 * RecordPlanner, which hands out words and remembers which still have free bits. The sort order
 * and the planner depend on each other: items that leave bits over must come before the bit fields
 * that use them. The kind of trailer and whether it is an index must be set beforehand, since both
 * change the record's size.
 */
#include <algorithm>
#include <cstdlib>

#include "runtime/error_report.h"
#include "runtime/settings.h"
#include "tables/format/item_types.h"

namespace tuvak::inline tables {
namespace {

/// The order in which items are placed.
enum class Placement { OpenEnded, Bits, Words, Array, Variable, Outside, Nowhere };

/// Bits of its last word that a text or a row of digits takes; 0 when it ends with the word.
int tailBits(const ItemDescriptor& item) {
    constexpr int kNibbleBits = 4;
    constexpr int kByteBits = 8;
    // A text of 5 bytes uses 8 bits of its third word, one of 6 bytes none beyond its whole words.
    switch (item.type) {
        case ItemType::Digits: return item.length % kDigitsPerWord * kNibbleBits;
        case ItemType::Text:
        case ItemType::Binary:
        case ItemType::PictureName: return item.length % kWordBytes * kByteBits;
        default: return 0;
    }
}

// The order of the tests matters. An array of variable texts stays variable, and an array of bit
// fields is caught before the test for bits, so it gets words of its own.
Placement placementOf(const ItemDescriptor& item) {
    if (item.type == ItemType::Computed) return Placement::Nowhere;
    if (item.type == ItemType::VariableText) return Placement::Variable;
    if (item.arrayCount > 0) return Placement::Array;
    if (item.isOutside() && item.type != ItemType::DbfMemo) return Placement::Outside;
    if (item.isBitField() && item.length < kWordBits) return Placement::Bits;
    return tailBits(item) > 0 ? Placement::OpenEnded : Placement::Words;
}

int evenUp(int bytes) { return bytes + bytes % kWordBytes; }

/// Hands out the bytes of a record, and the bits that are left over in its words.
class RecordPlanner {
public:
    /// The top bit of the first word is the deletion mark.
    void reserveDeletionMark() {
        // Bit fields may fill the 15 bits below the mark, so the word is offered to them with a
        // lower limit.
        shared_.push_back({.offset = 0, .limit = kWordBits - 1});
        end_ = kWordBytes;
    }

    void place(ItemDescriptor& item, Placement placement) {
        switch (placement) {
            case Placement::Nowhere: item.placeAt(0); break;
            case Placement::Bits: placeBits(item); break;
            case Placement::Variable: placeLengthBytes(item); break;
            default:
                end_ = evenUp(end_);
                // A bit field that gets here fills a word or belongs to an array, and is set at
                // the low end of its word.
                item.placeAt(end_, item.isBitField() ? kWordBits - item.length : 0);
                end_ = evenUp(end_ + item.storageBytes());
                // A 5-byte text placed at 2 ends the record at 8, and its last word, at 6, is
                // offered with 8 of its bits taken.
                if (placement == Placement::OpenEnded) shared_.push_back({end_ - kWordBytes, tailBits(item)});
        }
    }

    // Length bytes can leave the end odd, so it is rounded for whoever asks, not in the running
    // value.
    int end() const { return evenUp(end_); }
    int variableBytes() const { return evenUp(variableBytes_); }
    const VariablePart& variable() const { return variable_; }

private:
    /// A word that fills from its low end.
    struct SharedWord {
        int offset = 0;
        int used = 0;
        int limit = kWordBits;
    };

    void placeBits(ItemDescriptor& item) {
        const auto hasRoom = [&](const SharedWord& word) { return word.used + item.length <= word.limit; };
        // Searches from the newest word back and opens another only when none has room. A field of
        // 3 bits in a word with 8 taken brings it to 11 and gets position 16 - 11 = 5.
        const auto found = std::find_if(shared_.rbegin(), shared_.rend(), hasRoom);
        SharedWord& word = found != shared_.rend() ? *found : openWord();
        word.used += item.length;
        item.placeAt(word.offset, kWordBits - word.used);
    }

    SharedWord& openWord() {
        // Counts on an even end, which holds because bit fields are placed before any length
        // bytes.
        end_ += kWordBytes;
        return shared_.emplace_back(SharedWord{.offset = end_ - kWordBytes});
    }

    void placeLengthBytes(ItemDescriptor& item) {
        const int count = std::max(item.arrayCount, 1);
        // Variable texts are placed one after another, so their length bytes form a single run.
        // Only those bytes get a place here; the longest possible texts are just added up.
        if (variable_.empty()) variable_.lengthsStart = end_;
        item.placeAt(end_);
        end_ += count;
        variable_.lengthsEnd = end_;
        variableBytes_ += count * item.length;
    }

    std::vector<SharedWord> shared_;
    int end_ = 0;
    VariablePart variable_;
    int variableBytes_ = 0;
};

/// Columns that an item takes in the default listing, with its label.
int listedWidth(const ItemDescriptor& item) {
    constexpr int kLabelExtra = 3;  // a blank, the delimiter and the separator
    constexpr int kFirstOrderCode = 128;
    constexpr int kOrderedDateWidth = 10;

    int width = std::abs(item.display.widthCode);
    // From 128 up, a date's width code names an order and is no width.
    if (item.type == ItemType::Date && width >= kFirstOrderCode) width = kOrderedDateWidth;
    if (item.type == ItemType::CodeList && width == 0 && item.values) width = item.values->width;
    return width + static_cast<int>(item.name.size()) + kLabelExtra;
}

void chooseSeparators(std::vector<ItemDescriptor>& items) {
    constexpr int kDeletionMarkWidth = 5;

    int column = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ItemDescriptor& item = items[i];
        // An item that keeps its separator does not count towards the line either.
        if (item.display.separator == kKeptSeparator) continue;
        column += listedWidth(item);
        // Looks ahead so that the break comes before an item that would not fit: at column 70 of
        // 80, a next item of 15 ends the line.
        const int next = i + 1 < items.size() ? listedWidth(items[i + 1]) : kDeletionMarkWidth;
        const bool endsLine =
            column + next > settings().screen.columns || (item.type == ItemType::Memo && item.display.widthCode == 0);
        item.display.separator = endsLine ? kNewLineSeparator : kBlankSeparator;
        if (endsLine) column = 0;
    }
}

}  // namespace

// Returns false after raising an error if the record is too long; the definition has been changed
// by then. Each call for a table that is no index appends a deletion mark, so a definition should
// be laid out once.
bool layoutRecordItems(RelationDefinition& definition) {
    chooseSeparators(definition.items);

    // Sorting pointers leaves the items themselves in the order of the description.
    std::vector<ItemDescriptor*> order;
    for (ItemDescriptor& item : definition.items) order.push_back(&item);
    std::ranges::stable_sort(order, {}, [](const ItemDescriptor* item) {
        const Placement placement = placementOf(*item);
        // Short bit fields go first. Items that compare equal keep their order, as the sort is
        // stable.
        return std::pair(placement, placement == Placement::Bits ? item->length : 0);
    });

    RecordPlanner planner;
    if (!definition.isIndex) planner.reserveDeletionMark();
    for (ItemDescriptor* item : order) {
        planner.place(*item, placementOf(*item));
        // Stopping at the first excess keeps the sums small, and the check at the end still
        // refuses the record.
        if (planner.end() + planner.variableBytes() > kMaxRecordBytes) break;
    }
    // Appending may move the items in memory, which would leave the sorted pointers dangling, so
    // it has to follow the loop.
    if (!definition.isIndex) definition.items.push_back(deletionMarkItem());

    definition.variable = planner.variable();
    definition.variable.fixedBytes = planner.end() +
                                     (definition.trailer == TrailerKind::None ? 0 : trailer_field::kBytes) +
                                     (definition.isIndex ? 0 : kWordBytes);
    definition.recordBytes = definition.variable.fixedBytes + planner.variableBytes();
    if (definition.recordBytes > kMaxRecordBytes) raiseRuntimeError(Error::BadItemLength);
    return definition.recordBytes <= kMaxRecordBytes;
}

}  // namespace tuvak::inline tables
