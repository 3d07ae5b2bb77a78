// A table through a separate index: a plain table of entries in the order of their keys.

#include "runtime/files/file_errors.h"
#include "tables/query/index/index_view.h"
#include "tables/storage/open_table.h"

namespace tuvak::inline tables {
namespace {

// Positions here count entries, while recordNumber_ is the number in the table that the current
// entry names. Reading goes from the position to the entry, from its tail to the number, and from
// there to the record. Every entry read lands in the shared buffer entry_.
class SeparateIndex final : public IndexView {
public:
    // The base is built before the members, so the name is taken while entries still holds the
    // file.
    SeparateIndex(TablePtr table, TablePtr entries, IndexKeys keys)
        : IndexView(std::move(table), entries->name()), entries_(std::move(entries)), keys_(std::move(keys)) {}

    bool isTree() const override { return false; }
    const KeyList& keys() const override { return keys_.searchKeys(); }
    RecordNumber recordNumber() const override { return recordNumber_; }
    std::int64_t bookmark() const override { return recordNumber_; }
    // Restores the record number alone; the position comes back through setCurrent, as
    // KeptPosition does it.
    void returnTo(std::int64_t bookmark) override { recordNumber_ = bookmark; }
    RecordNumber count() override { return entries_->count(); }

    ReadStatus read(RecordNumber position, Record& record) override {
        if (const ReadStatus status = readEntry(position); !wasRead(status)) return status;
        // Position and number move as soon as the entry is read, even if the record behind it then
        // cannot be.
        current_ = position;
        recordNumber_ = EntryTail::number(entry_);
        return readIndexed(recordNumber_, record);
    }

    ReadStatus locateKeyInTable(RecordNumber number, Record& record) override {
        // The entries are sorted by key and not by number, so they are searched from the front;
        // the last record sought may cost a pass over the whole index. The match is read again
        // through read, which makes it current.
        for (RecordNumber position = 1; wasRead(readEntry(position)); ++position) {
            if (EntryTail::number(entry_) == number) return read(position, record);
        }
        fail(Error::KeyNotInIndex);
        return ReadStatus::Failed;
    }

    bool bisect(const ReachedTest& reached, Direction direction) override {
        if (!bisectTable(*entries_, count(), overEntries(reached, keys_), direction, entry_)) return false;
        // Only the position moves; recordNumber_ keeps its old value until a record is read.
        current_ = entries_->current();
        return true;
    }

    std::optional<RecordNumber> append(Record& record, Stamping stamping) override {
        // The record goes to the table alone. No entry is made for it, so it has a number but no
        // position in this index.
        const std::optional<RecordNumber> number = table_->append(record, stamping);
        if (number) recordNumber_ = *number;
        return number;
    }

    bool rewrite(RecordNumber position, Record& record, Stamping stamping) override {
        const RecordNumber number = numberAt(position);
        if (number == 0) return fail(Error::RecordNotWritten);
        current_ = position;
        recordNumber_ = number;
        // The entry stays where it is even when the new record has another key.
        return table_->rewrite(number, record, stamping);
    }

    /// The records behind would move from under their entries.
    bool insert(RecordNumber, Record&) override { return fail(Error::RecordNotWritten); }

    // The lock falls on the record's number in the table, so it also meets stations that use the
    // table without this index.
    bool lock(RecordNumber position, LockWait wait) override { return table_->lock(numberAt(position), wait); }
    void unlock(RecordNumber position) override { table_->unlock(numberAt(position)); }
    bool finish() override { return table_->finish(); }

private:
    // Overwrites entry_ on each call, so a number needed later must be taken from it first.
    ReadStatus readEntry(RecordNumber position) {
        const ReadStatus status = entries_->read(position, entry_);
        if (!wasRead(status) || keys_.tail().isSound(entry_)) return status;
        fail(Error::DamagedRecord);
        return ReadStatus::Failed;
    }

    /// 0 where there is no entry.
    RecordNumber numberAt(RecordNumber position) {
        return position > 0 && wasRead(readEntry(position)) ? EntryTail::number(entry_) : 0;
    }

    TablePtr entries_;
    IndexKeys keys_;
    Record entry_;
    RecordNumber recordNumber_ = 0;
};

}  // namespace

// The entries are opened for reading whatever the table's mode. Their keys are restored against
// the table's definition, and the entry length that results must equal the stored one: 24 bytes
// against 26 is a mismatch.
TablePtr openSeparateIndex(TablePtr table, const IndexSource& index) {
    TablePtr entries = openTable(index.fileName, index.keyRelation, OpenMode::Read);
    const std::optional<TableHeader> header = entries ? entries->header() : std::nullopt;
    if (!header) return nullptr;
    std::optional<IndexKeys> keys = IndexKeys::restore(table->definition(), textOf(entries->keyArea()),
                                                       header->keyCount, {IndexKind::Separate, header->hasKeySum});
    if (!keys || keys->entryBytes() != header->recordBytes) {
        reportFileErrorByName(entries->name(), Error::DefinitionMismatch);
        return nullptr;
    }
    return std::make_unique<SeparateIndex>(std::move(table), std::move(entries), std::move(*keys));
}

}  // namespace tuvak::inline tables
