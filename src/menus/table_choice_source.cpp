/*
 * Presents the records of a table as lines of a choice list, with marking and search by typed
 * letters. The constructor either collects the positions of the admitted records in order_ or,
 * when no filtering is needed, keeps just their count. A line index is turned into a position in
 * that order, then into a table position, and line() reads and formats the record on first use.
 * Text, marks and key search all go through line() and its two-round cache. Marks are held by
 * record number, in marks_.listed for the order and in listed_ for lookup, and the two must change
 * together.
 */
#include "menus/table_choice_source.h"

#include <algorithm>
#include <utility>

#include "menus/choice_list.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "tables/query/index/indexed_table.h"
#include "tables/values/value_text.h"

namespace tuvak::inline menus {
namespace {

/// Lines kept in each of two rounds: far more than a page and the thirty or so lines that a search over many records
/// looks at.
constexpr std::size_t kKeptLines = 512;

int widthOf(const ItemDescriptor& item) {
    const int shown = displayWidthOf(item);
    if (shown > 0) return shown;
    // Items that are not text and have no display width give 0, so their values are not padded.
    return item.type == ItemType::Text ? item.length : 0;
}

/// The typed letters against the start of a key, letter by letter without regard to case.
int compareIgnoringCase(std::string_view typed, std::string_view key) {
    for (std::size_t at = 0; at < typed.size(); ++at) {
        // Typed text that runs past the key sorts after it: "ab" against "A" gives 1. Typed text
        // used up first counts as a match, so "a" against "AB" gives 0.
        if (at >= key.size()) return 1;
        const int wanted = static_cast<unsigned char>(toLowerCz(typed[at]));
        const int found = static_cast<unsigned char>(toLowerCz(key[at]));
        if (wanted != found) return wanted < found ? -1 : 1;
    }
    return 0;
}

}  // namespace

TableChoiceSource::TableChoiceSource(Table& table, std::vector<const ItemDescriptor*> fields, Options options)
    : table_(table), fields_(std::move(fields)), options_(options) {
    const IndexedTable* indexed = asIndexed(table);
    keyOrdered_ = indexed != nullptr;
    // Deleted records are left out unless they are asked for, so the records are counted one by one.
    if ((indexed && indexed->isTree()) || options_.condition || options_.range || !options_.includesDeleted) {
        for (ReadStatus status = table.step(Step::First, record_); wasRead(status);
             status = table.step(Step::Next, record_)) {
            if (status == ReadStatus::Deleted && !options_.includesDeleted) continue;
            const int place = options_.range ? options_.range(RecordView(record_)) : 0;
            // In key order the records after this one lie beyond the range too, so the scan can
            // stop. In any other order a later record may still be inside.
            if (place > 0 && keyOrdered_) break;
            if (place != 0) continue;
            if (!options_.condition || evalRecordConditions(record_, *options_.condition)) {
                order_.push_back(table.current());
            }
        }
        count_ = static_cast<int>(order_.size());
    } else {
        count_ = static_cast<int>(std::max<RecordNumber>(table.count(), 0));
    }
}

// Positions count from 1. With 5 lines in descending order, index 0 is position 5 and index 4 is
// position 1.
RecordNumber TableChoiceSource::positionOf(int index) const { return options_.descending ? count_ - index : index + 1; }

int TableChoiceSource::indexAt(RecordNumber position) const {
    const RecordNumber index = options_.descending ? count_ - position : position - 1;
    // A position outside the list gives the nearest end, and an empty list gives 0.
    return static_cast<int>(std::clamp<RecordNumber>(index, 0, std::max(count_ - 1, 0)));
}

RecordNumber TableChoiceSource::tablePositionOf(int index) const {
    const RecordNumber position = positionOf(index);
    // An empty order_ means the positions are the table's own. It is also empty when the scan
    // admitted nothing, but count_ is then 0 and no index is valid.
    return order_.empty() ? position : order_[static_cast<std::size_t>(position - 1)];
}

std::optional<int> TableChoiceSource::indexOfTablePosition(RecordNumber position) const {
    if (order_.empty()) {
        if (position < 1 || position > count_) return std::nullopt;
        return indexAt(position);
    }
    const auto found = std::ranges::find(order_, position);
    if (found == order_.end()) return std::nullopt;
    return indexAt(found - order_.begin() + 1);
}

TableChoiceSource::Line& TableChoiceSource::line(int index) const {
    if (const auto kept = lines_.find(index); kept != lines_.end()) return kept->second;
    // A line found here is not moved back to lines_, so it goes at the next exchange however
    // recently it was used.
    if (const auto kept = older_.find(index); kept != older_.end()) return kept->second;
    // The lines read before stay where they are for one more round, so that what a caller still looks at holds.
    if (lines_.size() >= kKeptLines) older_ = std::exchange(lines_, {});
    Line made;
    // The read overwrites the shared record_ and sets the table's current record, so the number
    // and the field texts must be taken before another read. A failed read is kept as well, with
    // an empty text.
    if (wasRead(table_.read(tablePositionOf(index), record_))) {
        made.number = currentRecordNumber(table_);
        for (const ItemDescriptor* field : fields_) {
            if (!made.text.empty()) made.text += ' ';
            std::string value = formatFieldText(*field, record_);
            // Pads but never cuts, so a value longer than its field's width makes the line longer
            // than lineWidth() says.
            value.resize(std::max<std::size_t>(value.size(), static_cast<std::size_t>(widthOf(*field))), ' ');
            made.text += value;
        }
    }
    return lines_[index] = std::move(made);
}

std::string_view TableChoiceSource::text(int index) const {
    Line& made = line(index);
    if (!options_.marking) return made.text;
    // Built anew on each call because marks change while the line stays cached. It is kept apart
    // from text so that the mark column doesn't shift the key that compareKey looks at.
    made.shown.assign(1, made.number && isMarked(made.number) ? kMenuMark : ' ');
    made.shown += made.text;
    return made.shown;
}

void TableChoiceSource::setMarked(int index, bool marked) {
    const RecordNumber number = recordNumberOf(index);
    if (number == 0 || isMarked(number) == marked) return;
    // Against all-marked, a mark that is listed is a record left out.
    if (listed_.contains(number)) {
        listed_.erase(number);
        std::erase(marks_.listed, number);
        return;
    }
    if (marks_.listed.size() >= kMostMarks) {
        beep();
        return;
    }
    listed_.insert(number);
    marks_.listed.push_back(number);
}

bool TableChoiceSource::setAllMarked(bool marked) {
    // Replaces the whole set with an empty list, so no record is read and earlier marks or
    // exceptions are gone.
    setMarks({.allMarked = marked});
    return true;
}

std::optional<int> TableChoiceSource::markedCount() const {
    const int listed = static_cast<int>(marks_.listed.size());
    // With all marked, 10 lines and 3 listed exceptions give 7. The lower bound matters because
    // setMarks accepts numbers that need not belong to this list.
    return marks_.allMarked ? std::max(count_ - listed, 0) : listed;
}

void TableChoiceSource::setMarks(Marks marks) {
    marks_ = std::move(marks);
    if (marks_.listed.size() > kMostMarks) marks_.listed.resize(kMostMarks);
    listed_.clear();
    // Fills listed_ and drops repeated numbers in one pass. The cut to kMostMarks comes first, so
    // repeats count towards that limit.
    std::erase_if(marks_.listed, [this](RecordNumber number) { return !listed_.insert(number).second; });
}

std::vector<RecordNumber> TableChoiceSource::markedRecords() const {
    if (!marks_.allMarked) return marks_.listed;
    std::vector<RecordNumber> numbers;
    // With all marked, every line is read and the numbers come in display order. Otherwise they
    // come in the order of marks_.listed.
    for (int index = 0; index < count_; ++index) {
        const RecordNumber number = recordNumberOf(index);
        if (number && !listed_.contains(number)) numbers.push_back(number);
    }
    return numbers;
}

RecordNumber TableChoiceSource::recordNumberOf(int index) const { return line(index).number; }

int TableChoiceSource::lineWidth() const {
    int width = 0;
    for (const ItemDescriptor* field : fields_) width += widthOf(*field) + (width ? 1 : 0);
    return width;
}

std::size_t TableChoiceSource::keyStart() const {
    if (keyStart_) return *keyStart_;
    keyStart_ = 0;
    if (options_.fromFirstCharacter || count_ == 0) return 0;
    const std::string_view measured = line(options_.keyMeasuredAtEnd ? count_ - 1 : 0).text;
    // A measured line of "   12 AB" gives 3, which then serves every line. In a blank line
    // find_first_not_of returns npos, and min turns that into the line's length.
    return *keyStart_ = std::min(measured.find_first_not_of(' '), measured.size());
}

int TableChoiceSource::compareKey(std::string_view typed, int index) const {
    std::string_view key = line(index).text;
    key.remove_prefix(std::min(keyStart(), key.size()));
    const int order = options_.ignoresCase ? compareIgnoringCase(typed, key) : compareChoiceKey(typed, key);
    // Turned round so that a positive result means "look further down" in both directions. Typed
    // "M" at key "P" gives -1, but 1 in a descending list, where "M" stands below "P".
    return options_.descending ? -order : order;
}

std::optional<std::optional<int>> TableChoiceSource::findTyped(std::string_view typed) const {
    // Lines in key order are searched by halving: the first that does not sort before the typed text. Records in
    // their own order are read one after another.
    const auto firstFrom = [this](std::string_view wanted) -> std::optional<int> {
        if (!keyOrdered_) {
            for (int index = 0; index < count_; ++index) {
                if (compareKey(wanted, index) == 0) return index;
            }
            return std::nullopt;
        }
        int low = 0;
        int high = count_;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKey(wanted, middle) > 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        // The halving stops at the first line not before the wanted text, which need not match.
        // For "AC" in "AB", "AD", "AF" it stops at "AD", and the result is empty.
        if (low < count_ && compareKey(wanted, low) == 0) return low;
        return std::nullopt;
    };
    // The outer optional returned is always set; a failed search shows as an empty inner one.
    if (const auto found = firstFrom(typed)) return found;
    // A key may hold a blank where the typed text ends.
    return firstFrom(std::string(typed) + ' ');
}

}  // namespace tuvak::inline menus
