// Writing a record together with the records that are linked to it.

#include <algorithm>
#include <deque>

#include "runtime/error_report.h"
#include "runtime/scoped.h"
#include "tables/query/expression/record_expression.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/memo_store.h"

namespace tuvak::inline tables {
namespace {

Record partOf(const Layout& layout, const Record& joined) {
    const auto start = joined.begin() + layout.shift;
    return Record(start, start + layout.definition->recordBytes);
}

/// Runs something that was compiled for a link over the part of the joined record that it knows.
template <typename Action>
[[nodiscard]] bool overLinkedPart(const LayoutLink& link, Record& joined, const Record& before, const Action& action) {
    // Field places in the link's code count from `link.base`, so the record has to be cut there.
    // The part is copied back even when the action fails; `writeRecordWithLinks` then restores the
    // whole record.
    Record part(joined.begin() + link.base, joined.end());
    RecordFrame frame = RecordFrame::forWriting(part);
    frame.before = RecordView(before).subspan(link.base);
    const bool done = action(frame);
    std::ranges::copy(part, joined.begin() + link.base);
    return done && !aborted();
}

// False in every case, so that a caller can report and fail in one statement.
[[nodiscard]] bool refuse(Error error) {
    if (!aborted()) writeErrorText(errorText(error));
    return false;
}

/// Works out under the locks of the linked tables what they are to hold, before anything is written.
class LinkChanges {
public:
    LinkChanges(Layout& first, LinkedWrite mode) : first_(first), mode_(mode) {}

    bool prepare(Record& record, const Record& before) {
        // All locks are taken before the first linked record is read, so that what is worked out
        // below still fits the files at `write`. They are held as long as this object lives.
        for (Layout* layout = first_.next.get(); layout; layout = layout->next.get()) {
            if (isWritten(*layout) && !locks_.emplace_back(*layout->table, 0, LockWait::Refuse))
                return refuse(Error::FileBusy);
        }
        // A deleted record has nothing to take back, because `apply` does not run the programs for
        // one.
        const bool takesBack = mode_ == LinkedWrite::Rewrite && !first_.definition->isDeleted(before);
        Record old = before;
        for (Layout* layout = first_.next.get(); layout; layout = layout->next.get()) {
            // For each layout `takeBack` must come directly before `apply`, which looks for its
            // result in the last entry of `changes_`.
            if (takesBack && !takeBack(*layout, old, before)) return false;
            if (!apply(*layout, record, before)) return false;
        }
        return true;
    }

    bool write() {
        // Stops at the first failure; the changes before it stay written.
        return std::ranges::all_of(changes_, [](Change& change) {
            Table& table = *change.layout->table;
            if (change.number != 0) return table.rewrite(change.number, change.record);
            const bool added = table.append(change.record).has_value();
            change.layout->link->fetched = added ? table.current() : 0;
            return added;
        });
    }

private:
    struct Change {
        Layout* layout;
        RecordNumber number;  ///< 0 for a record that is to be added
        Record record;
    };

    static bool isWritten(const Layout& layout) { return layout.link && layout.marks.writeBack && layout.table; }

    bool takeBack(Layout& layout, Record& old, const Record& before) {
        const ReadStatus status = fetchLayoutRecord(layout, old);
        // Layouts that are not written are fetched all the same, since a later link may take its
        // key from them.
        if (!wasRead(status) || !isWritten(layout)) return status != ReadStatus::Failed;
        const LayoutLink& link = *layout.link;
        const bool done = overLinkedPart(link, old, before, [&](RecordFrame& frame) {
            frame.undo = true;
            return runItemProgram(link.program, frame);
        });
        changes_.push_back({&layout, link.fetched, partOf(layout, old)});
        return done;
    }

    bool apply(Layout& layout, Record& record, const Record& before) {
        const ReadStatus status = fetchLayoutRecord(layout, record);
        if (status == ReadStatus::Failed || !isWritten(layout)) return status != ReadStatus::Failed;
        const LayoutLink& link = *layout.link;
        const bool sameAsOld =
            !changes_.empty() && changes_.back().layout == &layout && changes_.back().number == link.fetched;
        // The file does not yet show what `takeBack` did. If a program adds an amount to a linked
        // total of 100 and the amount goes from 30 to 50, `takeBack` left 70 here; going on from
        // it gives 120, going on from the file would give 150.
        if (sameAsOld) std::ranges::copy(changes_.back().record, record.begin() + layout.shift);
        // A missing linked record starts out cleared and gets its key fields here, before the
        // condition and the program see it.
        if (link.fetched == 0) {
            const RecordSpan own = RecordSpan(record).subspan(layout.shift, layout.definition->recordBytes);
            if (!applyFieldMapping(own, RecordView(record).subspan(link.base), link.mapping))
                return refuse(Error::NumberOverflow);
        }
        const auto isMet = [&](RecordFrame& frame) { return evalRecordConditions(frame, link.condition); };
        if (!overLinkedPart(link, record, before, isMet)) return refuse(Error::BadRepeatCount);
        // When the record is being deleted, the entry from `takeBack` stays in `changes_` and is
        // still written, so its effect goes away.
        if (mode_ == LinkedWrite::AppendChecked || first_.definition->isDeleted(record)) return true;

        if (!overLinkedPart(link, record, before,
                            [&](RecordFrame& frame) { return runItemProgram(link.program, frame); }))
            return false;
        // One entry with both steps replaces the first, so the linked record is written once.
        // After a change of key the old and the new linked record keep an entry each.
        if (sameAsOld) changes_.pop_back();
        changes_.push_back({&layout, link.fetched, partOf(layout, record)});
        return true;
    }

    Layout& first_;
    LinkedWrite mode_;
    // A deque does not move its elements when another is added at the end, so a held lock stays in
    // place.
    std::deque<TableLock> locks_;
    std::vector<Change> changes_;
};

[[nodiscard]] bool rewriteUnchanged(Table& table, RecordNumber number, Record& record, Record& before) {
    const LockedRead found = lockAndReadRecord(table, number, record, before);
    if (found == LockedRead::Changed) return refuse(Error::NonFatalNotice);
    if (found != LockedRead::Unchanged) return false;
    const OnExit release([&] { table.unlock(number); });
    return table.rewrite(number, record);
}

}  // namespace

LinkedWriteResult writeRecordWithLinks(Layout& first, Record& record, Record& before, RecordNumber number,
                                       LinkedWrite mode) {
    for (Record* joined : {&record, &before}) joined->resize(std::max(joined->size(), joinedRecordBytes(first)));
    LinkChanges changes(first, mode);
    Table& table = *first.table;
    // Up to here no record has been written, so a refusal only has to put the joined record back.
    if (!changes.prepare(record, before)) {
        record = before;
        if (table.memos()) table.memos()->forget();
        return LinkedWriteResult::LinkRefused;
    }
    const bool written = mode == LinkedWrite::Rewrite  ? rewriteUnchanged(table, number, record, before)
                         : mode == LinkedWrite::Insert ? table.insert(number, record)
                                                       : table.append(record).has_value();
    if (!written) return LinkedWriteResult::RecordRefused;
    // Done before the links are written, because the main record is in its file even if the answer
    // becomes `LinkNotWritten`.
    before = record;
    return changes.write() ? LinkedWriteResult::Written : LinkedWriteResult::LinkNotWritten;
}

}  // namespace tuvak::inline tables
