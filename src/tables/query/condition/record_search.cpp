#include "tables/query/condition/record_search.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "tables/query/condition/value_tests.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/keys/stored_range.h"
#include "tables/query/links/linked_records.h"

namespace tuvak::inline tables {
namespace {

Step stepOf(Direction direction) { return direction == Direction::Forward ? Step::Next : Step::Previous; }

/// The stretch of a sorted table outside which a condition cannot be met.
class KeyStretch {
public:
    /// A condition ignores accents and a sort does not, so texts count only when the program has asked for it.
    /// `order` and `bounds` must outlive the stretch.
    KeyStretch(const KeyList& order, const std::vector<KeyBound>& bounds, bool withTexts) {
        for (const KeyDescriptor& key : order.keys) {
            // A stretch of fewer keys holds the one of all of them; the scan tests each record it meets.
            if (count_ == steps_.size()) return;
            const auto bound =
                std::ranges::find_if(bounds, [&](const KeyBound& b) { return b.field.sameAs(key.field); });
            if (bound == bounds.end()) return;
            const bool text = key.field.item.holdsText();
            if (text && (!withTexts || key.field.item.type == ItemType::WideText)) return;
            std::string weights = text ? firstWordWeights(bound->text, key) : std::string();
            if (text && bound->prefixOnly && bound->text.find(' ') == std::string::npos) weights.pop_back();
            const auto stored = text ? std::nullopt : StoredRange::of(key.field, bound->low, bound->high);
            steps_[count_++] = {&key, &*bound, std::move(weights), stored};
            // Records within a range, or with texts that differ in case, are not in the order of the next key.
            if (text || compareFieldValues(bound->low, bound->high) != 0) return;
        }
    }

    bool isWholeTable() const { return count_ == 0; }

    /// The bounds in stored form of a stretch that one number key alone makes, and whether that key descends.
    std::pair<const StoredRange*, bool> soleRange() const {
        if (count_ != 1 || !steps_.front().stored) return {nullptr, false};
        return {&*steps_.front().stored, steps_.front().key->descending()};
    }

    /// Negative for a record before the stretch, 0 within it, positive behind it.
    int locate(RecordView record) const {
        // Most look-ups go by one number, placed at once against its bounds.
        if (count_ == 1 && steps_.front().stored) {
            const int order = steps_.front().stored->locate(record);
            if (order != StoredRange::kUndecided) return steps_.front().key->descending() ? -order : order;
        }
        return locateSteps(record);
    }

private:
    int locateSteps(RecordView record) const {
        for (const KeyStep& step : std::span(steps_).first(count_)) {
            const int order = locateKey(step, record);
            if (order != 0) return step.key->descending() ? -order : order;
        }
        return 0;
    }

    struct KeyStep {
        const KeyDescriptor* key;
        const KeyBound* bound;
        std::string weights;
        /// The bounds of a number in the field's stored form, where that orders as the values do.
        std::optional<StoredRange> stored;
    };

    static int locateKey(const KeyStep& step, RecordView record) {
        const FieldPart& field = step.key->field;
        if (step.stored) {
            if (const int order = step.stored->locate(record); order != StoredRange::kUndecided) return order;
        }
        if (field.item.holdsText()) {
            return firstWordWeights(field.text(record), *step.key).compare(0, step.weights.size(), step.weights);
        }
        const NumericValue value = field.number(record);
        if (compareFieldValues(value, step.bound->low) < 0) return -1;
        return compareFieldValues(value, step.bound->high) > 0 ? 1 : 0;
    }

    /// Held in place: a search builds its stretch at every statement, mostly of one key.
    std::array<KeyStep, 4> steps_{};
    std::size_t count_ = 0;
};

/// Holds what a table knew of its file when a look-up began, until it ends.
class LookUp {
public:
    explicit LookUp(Table& table) : table_(&table) { table.beginLookUp(); }
    ~LookUp() { end(); }
    LookUp(const LookUp&) = delete;
    LookUp& operator=(const LookUp&) = delete;

    void end() {
        if (table_) std::exchange(table_, nullptr)->endLookUp();
    }

private:
    Table* table_;
};

class Search {
public:
    Search(Table& table, const ConditionList& condition, Record& record, Direction direction, Layout* chain)
        : table_(table), condition_(condition), record_(record), direction_(direction), chain_(chain) {}

    /// Steps until the condition is met, for as long as `inReach` holds for the record just read.
    /// `first`, where given, is the status of the record that the first step would read, which is in `record_`.
    template <typename InReach>
    ReadStatus scan(const InReach& inReach, const ReadStatus* first = nullptr) {
        for (;;) {
            if (attentionNeeded()) serveAttention();
            const ReadStatus status = first ? *std::exchange(first, nullptr) : table_.step(stepOf(direction_), record_);
            // A scan may take long, so only the first record that it reads is part of the look-up.
            if (lookUp_) lookUp_->end();
            if (!wasRead(status)) return status;
            if (!inReach()) return ReadStatus::End;
            if (chain_ && !fetchLinkedChain(*chain_, record_)) return ReadStatus::Failed;
            const bool met = evalRecordConditions(record_, condition_);
            if (aborted()) return ReadStatus::Failed;
            if (met) return status;
        }
    }

    ReadStatus scanOn() {
        return scan([] { return true; });
    }

    ReadStatus find(const TableSettings& tables) {
        LookUp lookUp(table_);
        lookUp_ = &lookUp;
        const bool vouched = condition_.binary || tables.binarySearch;
        const bool usable = !condition_.bounds.empty() && (vouched || orderIsCertain());
        static const KeyList kNoOrder;
        const std::shared_ptr<const KeyList> order =
            usable ? knownKeyOrder(table_, asIndexed(table_) ? nullptr : headerNow()) : nullptr;
        const KeyStretch stretch(order ? *order : kNoOrder, condition_.bounds, vouched);
        if (stretch.isWholeTable()) {
            lookUp.end();
            table_.rewind(direction_);
            return scanOn();
        }
        if (asIndexed(table_)) return scanStretch(stretch, std::numeric_limits<RecordNumber>::max());

        const RecordNumber sorted = std::clamp<RecordNumber>(table_.sortedPrefix(), 0, table_.count());
        const bool forward = direction_ == Direction::Forward;
        const ReadStatus status = forward ? scanStretch(stretch, sorted) : scanBehind(sorted);
        if (status != ReadStatus::End) return status;
        return forward ? scanBehind(sorted) : scanStretch(stretch, sorted);
    }

    /// scanOn() forward, where the table is surely in the order of the fields that the condition fixes: the records of
    /// its sorted part outside their stretch cannot meet it, so the scan passes over them. The record behind the
    /// current one, which the scan reads first in any case, tells whether the stretch still lies ahead.
    ReadStatus scanOnInOrder() {
        if (direction_ != Direction::Forward || condition_.bounds.empty() || asIndexed(table_)) return scanOn();
        LookUp lookUp(table_);
        lookUp_ = &lookUp;
        const std::shared_ptr<const KeyList> order = orderIsCertain() ? knownKeyOrder(table_, headerNow()) : nullptr;
        const RecordNumber sorted = std::clamp<RecordNumber>(table_.sortedPrefix(), 0, table_.count());
        if (!order || table_.current() >= sorted) return scanOn();
        const KeyStretch stretch(*order, condition_.bounds, false);
        if (stretch.isWholeTable()) return scanOn();

        if (attentionNeeded()) serveAttention();
        const ReadStatus next = table_.step(Step::Next, record_);
        if (!wasRead(next)) return next;
        const ReadStatus status =
            stretch.locate(record_) < 0
                ? scanStretch(stretch, sorted)
                : scan([&] { return table_.current() <= sorted && stretch.locate(record_) == 0; }, &next);
        return status == ReadStatus::End ? scanBehind(sorted) : status;
    }

private:
    bool orderIsCertain() {
        if (const IndexedTable* index = asIndexed(table_)) return index->isTree();
        const TableHeader* header = headerNow();
        return header && header->ordered;
    }

    /// Asked for once a search: no program code runs between its steps, and the header answered stays where it is.
    const TableHeader* headerNow() {
        if (!headerAsked_) header_ = table_.headerNow();
        headerAsked_ = true;
        return header_;
    }

    /// Where the numbers reach the stretch in the direction of the search, for a table that is surely in order.
    std::optional<NumberGuide> guideTo(const StoredRange& range, bool descending) {
        if (asIndexed(table_) || !orderIsCertain()) return std::nullopt;
        // Forward the test holds from the near end of the range on; backward from just beyond its far end.
        const bool forward = direction_ == Direction::Forward;
        const bool fromLow = forward != descending;
        const std::int64_t end = fromLow ? range.low() : range.high();
        const std::int64_t beyond = forward ? 0 : fromLow ? -1 : 1;
        return NumberGuide{.digits = end + beyond, .descending = descending};
    }

    ReadStatus scanStretch(const KeyStretch& stretch, RecordNumber sorted) {
        const int firstReached = direction_ == Direction::Forward ? 0 : 1;
        const auto reached = [&](RecordView record) { return stretch.locate(record) >= firstReached; };
        const auto [range, descending] = stretch.soleRange();
        const auto numberReached = [&](std::int64_t digits) {
            return (descending ? -range->place(digits) : range->place(digits)) >= firstReached;
        };
        // The record that the bisection ended at was mostly read by one of its steps already.
        thread_local Record kept;
        BisectedRecord ended;
        if (range ? !bisectTable(table_, sorted, *range, numberReached, reached, direction_, record_,
                                 guideTo(*range, descending), &ended, &kept)
                  : !bisectTable(table_, sorted, reached, direction_, record_)) {
            return ReadStatus::Failed;
        }
        if (ended.number != 0) table_.setCurrent(ended.number);
        return scan([&] { return table_.current() <= sorted && stretch.locate(record_) == 0; },
                    ended.number != 0 ? &ended.status : nullptr);
    }

    /// The records that were added since the sort.
    ReadStatus scanBehind(RecordNumber sorted) {
        if (direction_ == Direction::Forward) {
            table_.setCurrent(sorted);
        } else {
            table_.rewind(direction_);
        }
        return scan([&] { return table_.current() > sorted; });
    }

    Table& table_;
    const ConditionList& condition_;
    Record& record_;
    Direction direction_;
    Layout* chain_;
    const TableHeader* header_ = nullptr;
    bool headerAsked_ = false;
    /// Under way from the start of `find` to the first record that its scan reads.
    LookUp* lookUp_ = nullptr;
};

}  // namespace

ReadStatus seekNextSelected(Table& table, const ConditionList& condition, Record& record, Direction direction,
                            Layout* chain) {
    return Search(table, condition, record, direction, chain).scanOn();
}

ReadStatus seekNextSelectedInOrder(Table& table, const ConditionList& condition, Record& record, Direction direction,
                                   Layout* chain) {
    return Search(table, condition, record, direction, chain).scanOnInOrder();
}

ReadStatus findNextMatchingRecord(Table& table, const ConditionList& condition, Record& record,
                                  const TableSettings& tables, Direction direction, Layout* chain) {
    KeptPosition before(table);
    const ReadStatus status = Search(table, condition, record, direction, chain).find(tables);
    if (wasRead(status)) before.stay();
    return status;
}

}  // namespace tuvak::inline tables
