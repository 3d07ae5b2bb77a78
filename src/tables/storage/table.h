#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/error.h"
#include "tables/format/definition.h"
#include "tables/format/table_header.h"

namespace tuvak::inline tables {

class MemoStore;
class TableFile;

enum class ReadStatus : std::uint8_t {
    Live,
    Deleted,  ///< the record was read, and its deletion mark is set
    End,      ///< there is no such record; nothing was reported
    Failed,   ///< a file error was raised (or the check word failed silently)
};

[[nodiscard]] inline bool wasRead(ReadStatus status) {
    return status == ReadStatus::Live || status == ReadStatus::Deleted;
}

enum class OpenMode : std::uint8_t {
    Read,
    Update,     ///< read and write, shared with other stations
    Exclusive,  ///< read and write; others may only read
    Create,     ///< a new table under a work name, put in place by `finish`
};

enum class LockWait : std::uint8_t {
    Refuse,        ///< give up after the usual tries
    UntilGranted,  ///< wait; only an abort ends it
};

/// What a write does to the trailer of a record.
enum class Stamping : std::uint8_t {
    Stamp,  ///< number and creation stamp for a new record, change stamp and journal for an old one
    Keep,   ///< the record is a copy (sort, reorganisation) and goes as it is
};

enum class Direction : std::uint8_t { Forward, Backward };

/// How `Table::step` moves.
enum class Step : std::uint8_t { First, Next, Previous, Last };

/// Reads from a record the one number by which a bisection goes.
class ProbeNumber {
public:
    virtual ~ProbeNumber() = default;
    /// False where the record has to be judged by its decoded values.
    [[nodiscard]] virtual bool read(RecordView record, std::int64_t& number) const = 0;
    /// Readers of the same identity read the same number from every record; 0 is no reader's.
    [[nodiscard]] std::uint64_t identity() const { return identity_; }

protected:
    void setIdentity(std::uint64_t identity) { identity_ = identity; }

private:
    std::uint64_t identity_ = 0;
};

/// What a `Table::probeNumber` found.
struct ProbedNumber {
    /// The number that the reader read, where it could.
    std::optional<std::int64_t> value;
    /// Whether the record was read into the buffer given; where its number was known already, it may not be.
    bool recordRead = false;
};

/// An open table; one implementation for each kind of file. A table belongs to one thread. Failures
/// are raised as file errors before a call answers false, nothing or `Failed`. Destroying a table
/// closes it and releases its locks; a created table that was not finished leaves no file.
class Table {
public:
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    virtual ~Table();

    const RelationDefinition& definition() const { return *definition_; }
    const DefinitionPtr& sharedDefinition() const { return definition_; }
    /// The complete, final name of the file.
    const std::string& name() const { return name_; }
    OpenMode mode() const { return mode_; }

    /// The number of records now, those that other stations have added included. For an own table as cheap as `read`.
    virtual RecordNumber count() = 0;

    /// `count` past the cache, for where it matters that a record added this very moment is not missed.
    RecordNumber countAfresh();

    /// Reads record `number` into the front of `record`, which grows when it is too short, and makes
    /// it current. A number below 1 is file error 58. No system call as a rule; what another station wrote shows
    /// within milliseconds, and at once after a lock.
    virtual ReadStatus read(RecordNumber number, Record& record) = 0;
    /// `read` for a bisection, which meets the same few records first at every search; a table may keep those.
    /// `place` tells where the step lies in the tree of all bisections of the same records: 1 for the first step,
    /// `2 * place` and `2 * place + 1` for those that follow it. `span` records, `number` among them, are all that
    /// the bisection may still read. Whatever `read` would show, this shows too.
    virtual ReadStatus probe(RecordNumber number, Record& record, std::size_t /*place*/, RecordNumber /*span*/) {
        return read(number, record);
    }
    /// `probe` for a bisection that goes by the number that `reader` reads. Where that can be read, `probed.value` gets
    /// it and `record` may be left as it was; else the value is empty and `record` holds the record. A table may keep
    /// the numbers of the records it keeps.
    virtual ReadStatus probeNumber(RecordNumber number, std::size_t place, RecordNumber span, const ProbeNumber& reader,
                                   Record& record, ProbedNumber& probed) {
        const ReadStatus status = probe(number, record, place, span);
        probed.value.reset();
        probed.recordRead = wasRead(status);
        if (std::int64_t read = 0; wasRead(status) && reader.read(record, read)) probed.value = read;
        return status;
    }
    /// Prepares a `probe` that will soon follow; it changes nothing that a read shows.
    virtual void prefetch(RecordNumber /*number*/, std::size_t /*place*/) {}
    /// Between these a look-up reads the header and a few records, runs no program code and writes nothing. It takes a
    /// few microseconds, so what the cache vouched for when it began still stands at its end, as it would for a reader
    /// that quick; a table need not ask again at each read.
    virtual void beginLookUp() {}
    virtual void endLookUp() {}

    /// Moves from the current record in the table's order and reads the record there. At the end the
    /// current record stays.
    virtual ReadStatus step(Step step, Record& record);
    /// Between these a pass reads records one after another and runs no program code between them. The records that a
    /// table reads ahead at once may then be handed out as they were read, without asking the cache at each of them
    /// whether they still stand: the pass sees them as a reader as quick as that would.
    virtual void beginPass() {}
    virtual void endPass() {}
    /// Within a pass: the sound records behind the current one that the table read ahead at once, one after another
    /// and `definition().recordBytes` apart, for the pass to look at where they lie. Nothing where the next record
    /// must come from `step`. The view holds until the table is used again; `passHeld` makes the next of them current,
    /// as stepping to it would.
    virtual RecordView heldRecords() { return {}; }
    virtual void passHeld() {}
    /// Puts the position before the first record, or behind the last for `Backward`.
    virtual void rewind(Direction direction = Direction::Forward);
    /// The record last read or written; 0 before the first.
    virtual RecordNumber current() const { return current_; }
    virtual void setCurrent(RecordNumber number) { current_ = number; }

    /// Adds a record behind the last and answers its number. Held memo values are written, and
    /// `record` gets their references, its stamps and its check word.
    [[nodiscard]] virtual std::optional<RecordNumber> append(Record& record, Stamping stamping = Stamping::Stamp) = 0;
    /// Replaces an existing record, in the same way.
    [[nodiscard]] virtual bool rewrite(RecordNumber number, Record& record, Stamping stamping = Stamping::Stamp) = 0;
    /// Adds a record as `number` (1 to count + 1, else file error 50); the later ones move up.
    [[nodiscard]] virtual bool insert(RecordNumber number, Record& record) = 0;

    /// Locks a record against other stations, or the header for number 0. An own table has only the
    /// header lock, which stands for every record. Locks nest.
    [[nodiscard]] virtual bool lock(RecordNumber number, LockWait wait) = 0;
    virtual void unlock(RecordNumber number) = 0;

    /// Completes the file and closes it; a created table replaces the old one. With an error pending
    /// a created table is dropped instead and the answer is false.
    [[nodiscard]] virtual bool finish() = 0;

    /// Leading records that are in key order; -1 when that is not known. A created table stores what
    /// was set last, else -1.
    virtual RecordNumber sortedPrefix() { return -1; }
    [[nodiscard]] virtual bool setSortedPrefix(RecordNumber) { return false; }

    /// The header as it is now; nothing for the kinds of file that have none.
    [[nodiscard]] virtual std::optional<TableHeader> header() { return std::nullopt; }
    /// The same without a copy: null where `header` gives nothing; good until the next call on the table.
    [[nodiscard]] virtual const TableHeader* headerNow() { return nullptr; }
    /// The bytes of the stored key order, or of an index's key descriptions.
    virtual Record keyArea() { return {}; }
    /// The same without a copy, good until the next call on the table.
    virtual RecordView keyAreaNow() { return {}; }
    /// Stores them (they must fit) with the number of keys and the "ordered" flag.
    [[nodiscard]] virtual bool storeKeyArea(RecordView, int /*keyCount*/, bool /*ordered*/) { return false; }

    /// Null for the kinds that have none.
    virtual MemoStore* memos() { return nullptr; }
    virtual TableFile* file() { return nullptr; }
    [[nodiscard]] virtual bool isEnciphered() const { return false; }

    /// From now on a record with a bad check word fails its read without error 339.
    void silenceCheckWords() { checkWordsSilent_ = true; }

    /// Makes the outside items of the definition read and write through this table.
    void bindMemoSlot();

    /// Whether this is a table seen in the order of an index (an `IndexedTable`).
    [[nodiscard]] bool isIndexedView() const { return indexedView_; }

protected:
    Table(DefinitionPtr definition, std::string name, OpenMode mode);

    /// To be called when the file closes.
    void releaseMemoSlot();
    /// False after file error 50 for a table that is open for reading.
    [[nodiscard]] bool requireWritable() const;
    /// Raises a file error for this table; answers false for convenience.
    bool fail(Error error) const;
    /// Error 339, unless that is switched off.
    void failCheckWord() const;

    RecordNumber current_ = 0;
    /// Set by the indexed views, so that telling them apart costs no cast at every record.
    bool indexedView_ = false;

private:
    DefinitionPtr definition_;
    std::string name_;
    OpenMode mode_;
    const MemoStore* boundStore_ = nullptr;
    bool checkWordsSilent_ = false;
};

using TablePtr = std::unique_ptr<Table>;

/// Holds a lock for a scope.
class TableLock {
public:
    TableLock(Table& table, RecordNumber number, LockWait wait = LockWait::UntilGranted)
        : table_(table), number_(number), held_(table.lock(number, wait)) {}
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    ~TableLock() {
        if (held_) table_.unlock(number_);
    }

    explicit operator bool() const { return held_; }

private:
    Table& table_;
    RecordNumber number_;
    bool held_;
};

/// Holds a pass of `Table::beginPass` for a scope.
class TablePass {
public:
    explicit TablePass(Table& table) : table_(table) { table_.beginPass(); }
    TablePass(const TablePass&) = delete;
    TablePass& operator=(const TablePass&) = delete;
    ~TablePass() { table_.endPass(); }

private:
    Table& table_;
};

/// Makes `to` hold the memo values of a record read from `from`, so that the record can be written
/// there. Both have the same definition. The sort and other copies call it for each record.
[[nodiscard]] bool carryMemoValues(Table& from, Table& to, RecordView record);

/// The numbers are those of the errors that the callers show.
enum class LockedRead : std::uint8_t { Unchanged = 0, Failed = 1, Refused = 28, Changed = 42 };

/// Locks a stored record and compares it with `before`, the record as it was last read. When they
/// agree the lock stays, for the caller to release. Otherwise `image` and `before` take the fresh
/// content and the lock is released. Held memo values survive.
LockedRead lockAndReadRecord(Table& table, RecordNumber number, Record& image, Record& before);

}  // namespace tuvak::inline tables
