/*
 * Keeps records of one fixed length behind a header and does the reading, appending, rewriting and
 * inserting for the table classes built on it. Those classes supply judge, prepare and
 * closeRecords, which are called around each transfer. A change takes the header lock, counts the
 * records again, prepares and writes the record and then closes the records. While a table is
 * being created the recounts are skipped and the closing waits for finish.
 */
#include "tables/storage/flat_file_table.h"

#include "runtime/run_state.h"
#include "tables/storage/memo_store.h"

namespace tuvak::inline tables {
namespace {

// Serves as the length of the range that insert locks, and as the offset of the header lock when
// the header is short.
constexpr std::uint64_t kBeyondAllRecords = std::uint64_t{1} << 48;

}  // namespace

// The base class is initialised first, so file still holds its pointer when its name is read. The
// definition parameter has been moved from by then, hence the call through this.
FlatFileTable::FlatFileTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode,
                             std::uint64_t headerBytes, int closingRecords)
    : Table(std::move(definition), file->name(), mode),
      file_(std::move(file)),
      recordBytes_(this->definition().recordBytes),
      headerBytes_(headerBytes),
      closingRecords_(closingRecords) {}

void FlatFileTable::recount() {
    // Raising the size to the header length keeps the unsigned subtraction from wrapping. With a
    // header of 100, records of 20, one closing record and 165 bytes, 65 / 20 gives 3, less 1 is
    // 2.
    const std::uint64_t size = std::max(file_->size(), headerBytes_);
    count_ =
        std::max<RecordNumber>(static_cast<RecordNumber>((size - headerBytes_) / recordBytes_) - closingRecords_, 0);
}

RecordNumber FlatFileTable::count() {
    // The file must have grown by a whole record before it is counted again; a lone end mark does
    // not suffice.
    if (!isCreating() && !finished_ && file_->size() >= positionOf(count_ + closingRecords_ + 2)) recount();
    return count_;
}

ReadStatus FlatFileTable::read(RecordNumber number, Record& record) {
    if (memos()) memos()->forget();
    // The file size is consulted only for a number beyond the known count.
    if (number > count_ && number > count()) return ReadStatus::End;
    if (record.size() < recordBytes_) record.resize(recordBytes_);
    const RecordSpan bytes(record.data(), recordBytes_);
    if (number < 1 || !file_->read(positionOf(number), bytes)) {
        fail(Error::NoSuchRecord);
        return ReadStatus::Failed;
    }
    const ReadStatus status = judge(number, bytes);
    if (status != ReadStatus::End) current_ = number;
    // A record that does not count as read is handed back cleared, not with its raw bytes.
    if (!wasRead(status)) definition().clearRecord(record);
    return status;
}

bool FlatFileTable::store(RecordNumber number, Record& record, RecordView old, Stamping stamping) {
    if (record.size() < recordBytes_) record.resize(recordBytes_);
    const RecordSpan bytes(record.data(), recordBytes_);
    if (!prepare(number, bytes, old, stamping) || !writeRecord(number, bytes)) return false;
    current_ = number;
    return true;
}

// During creation the closing is put off until finish, so it is not repeated for every record.
bool FlatFileTable::endChange() { return isCreating() || (closeRecords() && file_->flushTableIfBusy()); }

std::optional<RecordNumber> FlatFileTable::append(Record& record, Stamping stamping) {
    if (!requireWritable()) return std::nullopt;
    const TableLock headerLock(*this, 0);
    if (!headerLock) return std::nullopt;
    // Counting under the header lock takes in what others have appended, so two stations do not
    // write the same record number.
    if (!isCreating()) recount();
    if (aborted() || !store(count_ + 1, record, {}, stamping)) return std::nullopt;
    ++count_;
    return endChange() ? std::optional(count_) : std::nullopt;
}

bool FlatFileTable::rewrite(RecordNumber number, Record& record, Stamping stamping) {
    if (!requireWritable()) return false;
    // A negative number is mapped to the header lock and refused further down.
    const TableLock recordLock(*this, std::max<RecordNumber>(number, 0));
    if (!recordLock) return false;
    const TableLock headerLock(*this, 0);
    if (!headerLock) return false;
    if (!isCreating()) recount();
    if (number < 1 || number > count_) return fail(Error::RecordNotWritten);
    // The old bytes are passed on to prepare, which may need them beside the new ones.
    Record old(recordBytes_);
    if (!file_->read(positionOf(number), old)) return fail(Error::NoSuchRecord);
    return store(number, record, old, stamping) && endChange();
}

bool FlatFileTable::insert(RecordNumber number, Record& record) {
    if (!requireWritable()) return false;
    if (number < 1 || number > count() + 1) return fail(Error::RecordNotWritten);

    // All records from this one on move, also those that others add before we have the header.
    std::vector<ByteRange> taken;
    const OnExit release([&] {
        for (const ByteRange& range : taken) file_->unlock(range.offset, range.length);
    });
    // Only ranges not yet locked are taken, and only those are released on leaving.
    for (const ByteRange& range : file_->unlockedParts(positionOf(number), kBeyondAllRecords)) {
        if (!file_->lock(range.offset, range.length, LockWait::Refuse)) return fail(Error::FileBusy);
        taken.push_back(range);
    }
    const TableLock headerLock(*this, 0);
    // The record is appended and then rotated into place. Inserting at 3 among five records writes
    // number 6, after which the old 3, 4 and 5 become 4, 5 and 6.
    if (!headerLock || !append(record, Stamping::Stamp) ||
        !file_->rotateLastRecord(positionOf(number), positionOf(count_ + 1), recordBytes_)) {
        return false;
    }
    current_ = number;
    // A sorted prefix that reaches the new record is cut just before it: with a prefix of 10,
    // inserting at 4 leaves 3.
    return sortedPrefix() < number || setSortedPrefix(number - 1);
}

ByteRange FlatFileTable::lockRange(RecordNumber number) const {
    if (number > 0) return {positionOf(number), recordBytes_};
    // Locks must not overlap, and behind a short header the usual byte belongs to a record.
    return {headerBytes_ > TableHeader::kLockByte ? TableHeader::kLockByte : kBeyondAllRecords, 1};
}

bool FlatFileTable::lock(RecordNumber number, LockWait wait) {
    const ByteRange range = lockRange(number);
    return file_->lock(range.offset, range.length, wait);
}

void FlatFileTable::unlock(RecordNumber number) {
    const ByteRange range = lockRange(number);
    file_->unlock(range.offset, range.length);
}

bool FlatFileTable::finish() {
    // A second call does nothing and reports success.
    if (std::exchange(finished_, true)) return true;
    releaseMemoSlot();
    // Only a table being created still needs closing, as endChange did it after each change
    // otherwise.
    const bool closed = !isCreating() || aborted() || closeRecords();
    return file_->commit() && closed;
}

}  // namespace tuvak::inline tables
