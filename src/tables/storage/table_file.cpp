/*
 * Carries reads, writes and locks of one file through a single pointer, `block_`, which is set
 * once to either an opened file or a new one under a work name. `open` and `create` build the
 * object, and `commit` ends it: it drops the locks, closes the file and, for a new one, renames it
 * to `name_`. A new file's size is kept in `createdSize_`, which `noteWrite` raises after each
 * successful `write` or `writePlain`. Held ranges are kept in `locks_`, so that the destructor can
 * give back what callers left locked.
 */
#include "tables/storage/table_file.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/clock.h"
#include "host/testing.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_ranges.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kWriteBufferBytes = 256 * 1024;

/// Programs, and the utilities that run through whole tables, wait for a lock in silence.
[[nodiscard]] bool waitsSilently() { return runState().policy.storage.waitsSilentlyForLocks; }

}  // namespace

// `block_` points into this very object, so the object must stay where it was built; the factories
// therefore hand it out by pointer.
TableFile::TableFile(std::string_view name, OpenMode mode)
    : name_(name), mode_(mode), block_(mode == OpenMode::Create ? &work_.file() : &existing_) {}

TableFile::~TableFile() { releaseLocks(); }

// For creation, "stock.rda" is written as "stock.rd$". A name that already ends in "$" would come
// out as its own work name, so it takes the other branch.
std::unique_ptr<TableFile> TableFile::open(std::string_view name, OpenMode mode) {
    if (name.empty()) return nullptr;
    if (mode == OpenMode::Create) {
        return create(name, name.ends_with('$') ? "" : std::string(name.substr(0, name.size() - 1)) + '$');
    }
    std::unique_ptr<TableFile> file(new TableFile(name, mode));
    const Access access = mode == OpenMode::Read ? Access::Read : Access::ReadWrite;
    const Share share = mode == OpenMode::Exclusive ? Share::Read : Share::All;
    if (!openSharedName(file->existing_, name, access, share)) return nullptr;
    // An exclusive opener takes no locks. The others take them for a remote file, or for any file
    // when the setting asks for it.
    file->takesLocks_ = mode != OpenMode::Exclusive && (settings().files.lockEverywhere || file->existing_.isRemote());
    return file;
}

std::unique_ptr<TableFile> TableFile::createBeside(std::string_view name) { return create(name, {}); }

std::unique_ptr<TableFile> TableFile::createUnlessPresent(std::string_view name) {
    std::unique_ptr<TableFile> file = createBeside(name);
    if (file) file->givesWay_ = true;
    return file;
}

std::unique_ptr<TableFile> TableFile::create(std::string_view name, std::string_view workName) {
    std::unique_ptr<TableFile> file(new TableFile(name, OpenMode::Create));
    if (!file->work_.open(name, workName)) return nullptr;
    file->block_->setWriteBuffer(kWriteBufferBytes);
    return file;
}

// While the statement is being aborted nothing is reported, so callers can return `fail(...)` on
// any path without adding a second message.
bool TableFile::fail(Error error) const {
    if (!aborted()) reportFileErrorByName(name_, error);
    return false;
}

// The writes of a new file are buffered, so its size comes from the highest end written so far and
// not from the system.
std::uint64_t TableFile::size() { return mode_ == OpenMode::Create ? createdSize_ : files::size(*block_); }

void TableFile::setCipher(std::uint16_t keyWord, std::uint16_t accessCode) {
    block_->setKeyA(keyWord);
    block_->setAccessCode(accessCode);
}

// The cache may not know yet that another station has made the file longer, so a short read asks the system too.

bool TableFile::read(std::uint64_t offset, RecordSpan bytes) {
    if (!bypassCache_) {
        const auto count = files::readAt(*block_, charsOf(bytes), offset, ReadFrom::Cache);
        // A file error ends the read here. Only a short count goes on to the second read, which
        // must then fill `bytes` completely.
        if (!count || *count == bytes.size()) return count.has_value();
    }
    return files::readAt(*block_, charsOf(bytes), offset) == bytes.size();
}

std::optional<std::size_t> TableFile::readCached(std::uint64_t offset, RecordSpan bytes) {
    return files::readAt(*block_, charsOf(bytes), offset, ReadFrom::Cache);
}

std::optional<std::size_t> TableFile::readPastCache(std::uint64_t offset, RecordSpan bytes) {
    return files::readAt(*block_, charsOf(bytes), offset, ReadFrom::File);
}

bool TableFile::readPlain(std::uint64_t offset, RecordSpan bytes) {
    // The bytes are read as they lie: the cipher is set aside for this one read.
    struct Plain {
        FileBlock& block;
        std::uint16_t accessCode;
        ~Plain() { block.setAccessCode(accessCode); }
    } const plain{*block_, block_->accessCode()};
    block_->setAccessCode(0);
    return read(offset, bytes);
}

bool TableFile::readPlainKeepingCache(std::uint64_t offset, RecordSpan bytes) {
    return files::readAt(*block_, charsOf(bytes), offset, ReadFrom::FileKeepingCache, Cipher::Skip) == bytes.size();
}

std::optional<std::string> TableFile::readText(std::uint64_t offset, std::uint64_t count) {
    constexpr std::uint64_t kHarmlessCount = 1 << 16;
    // The size is asked only for counts above 65536, which spares small texts a system call. In a
    // file of 50000 bytes a count of 70000 is refused before any memory is taken, while 60000 is
    // allocated and then fails in `read`.
    if (count > kHarmlessCount && count > size()) return std::nullopt;
    std::string text(count, '\0');
    if (!read(offset, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()})) return std::nullopt;
    return text;
}

bool TableFile::write(std::uint64_t offset, RecordView bytes) {
    return noteWrite(files::writeAt(*block_, textOf(bytes), offset), offset + bytes.size());
}

bool TableFile::writePlain(std::uint64_t offset, RecordView bytes) {
    return noteWrite(files::writeAt(*block_, textOf(bytes), offset, Cipher::Skip), offset + bytes.size());
}

bool TableFile::noteWrite(bool written, std::uint64_t end) {
    // Writes may go back to earlier offsets, hence the maximum: after a write that ends at 612, a
    // header written over bytes 0 to 32 leaves the size at 612.
    if (written) createdSize_ = std::max(createdSize_, end);
    return written;
}

bool TableFile::flushTableIfBusy() { return !runState().policy.storage.syncsEachWrite || files::sync(*block_); }

// With `start` 100, `end` 400 and records of 100 bytes, bytes 300 to 400 are saved, 100 to 300
// move to 200 to 400, and the saved record goes to 100. It has to be read first because the move
// overwrites it. The range must hold at least one whole record, or `lastStart` falls before
// `start`.
bool TableFile::rotateLastRecord(std::uint64_t start, std::uint64_t end, std::size_t recordBytes) {
    const std::uint64_t lastStart = end - recordBytes;
    if (start == lastStart) return true;
    Record last(recordBytes);
    if (!read(lastStart, last)) return fail(Error::RecordReadFailed);
    return files::copyRange(*block_, *block_, start, start + recordBytes, lastStart - start) && write(start, last);
}

bool TableFile::lock(std::uint64_t offset, std::uint64_t length, LockWait wait, CacheAfterLock cache) {
    // Without real locks nothing is entered in `locks_`, so `holdsLock` answers false and
    // `unlockedParts` gives the whole stretch even after a successful call.
    if (!takesLocks_) return true;
    if (!files::lockRange(*block_, offset, length, cache) && !waitForLock({offset, length}, wait, cache)) return false;
    // A range locked twice is entered twice, and each `unlock` takes out one entry.
    locks_.push_back({offset, length});
    return true;
}

/// Most locks are held for microseconds, so the pauses start short and grow.
bool TableFile::waitForLock(ByteRange range, LockWait wait, CacheAfterLock cache) {
    using std::chrono::microseconds;
    constexpr microseconds kFirstPause(50);
    constexpr microseconds kLongestPause(2000);
    constexpr int kPatienceInRetryPauses = 2;

    // Patience is counted in time and not in tries: with a retry pause of 500 ms, the first
    // decision falls after about 1000 ms.
    const std::uint64_t patience = kPatienceInRetryPauses * host::retryPauseMilliseconds();
    std::uint64_t since = host::tickMilliseconds();
    // The pauses run 50, 100, 200, 400, 800, 1600 and then 2000 microseconds. The loop goes on
    // only while the last failure was a lock; another kind of failure leaves it for the report at
    // the end.
    for (microseconds pause = kFirstPause; lastFileWasLocked(); pause = std::min(2 * pause, kLongestPause)) {
        std::this_thread::sleep_for(pause);
        if (files::lockRange(*block_, range.offset, range.length, cache)) return true;
        if (host::tickMilliseconds() - since < patience) continue;
        // `Refuse` still waits out one span of patience, and then answers false without a report.
        if (wait == LockWait::Refuse) return false;
        if (!waitsSilently()) {
            writeErrorText(name_ + ' ' + errorText(Error::FileBusy));
            beep();
        }
        if (attentionNeeded()) serveAttention();
        if (aborted() || shutdownRequested()) return fail(Error::FileBusy);
        // Starting the span anew makes the message and the beep come once per span and not after
        // every pause.
        since = host::tickMilliseconds();
        // The loop condition asks for the last file status, which the work done since the failed
        // try may have changed, so the lock status is put back.
        noteFileStatus(FileStatus::Lock);
    }
    return fail(Error::FileBusy);
}

void TableFile::unlock(std::uint64_t offset, std::uint64_t length) {
    // The range must match a held one exactly. An unknown one is ignored, which also covers files
    // that take no locks.
    const auto held = std::ranges::find(locks_, ByteRange{offset, length});
    if (held == locks_.end()) return;
    // The entry goes before the system is asked, so `releaseLocks` comes to an end even when
    // unlocking fails.
    locks_.erase(held);
    leaveToRunState(files::unlockRange(*block_, offset, length));
}

std::vector<ByteRange> TableFile::unlockedParts(std::uint64_t start, std::uint64_t end) const {
    std::vector<ByteRange> held = locks_;
    // An empty range at `end` closes the last gap. For 0 to 100 with locks at 10 (20 bytes) and 50
    // (10 bytes), the parts are 0 to 10, 30 to 50 and 60 to 100.
    held.push_back({end, 0});
    std::ranges::sort(held, {}, &ByteRange::offset);
    std::vector<ByteRange> parts;
    for (const ByteRange& lock : held) {
        if (start < lock.offset && lock.offset <= end) parts.push_back({start, lock.offset - start});
        // The maximum keeps a lock that lies inside an earlier, longer one from moving `start`
        // back.
        start = std::max(start, lock.offset + lock.length);
    }
    return parts;
}

/// The open file may be shared with another table, which would keep our locks alive.
void TableFile::releaseLocks() {
    while (!locks_.empty()) unlock(locks_.back().offset, locks_.back().length);
}

bool TableFile::commit() { return commitOver(nullptr); }

bool TableFile::commitReplacing(TableFile& old) {
    const bool committed = commitOver(&old);
    // `old.commit()` stands first so that the old file is closed even when the replacement failed.
    return old.commit() && committed;
}

bool TableFile::commitOver(TableFile* old) {
    releaseLocks();
    if (mode_ != OpenMode::Create) return closeDataFile(existing_) || fail(Error::CloseFailed);

    // From here on each return drops the work file unless `work_.release()` has been called before
    // it.
    const OnExit dropWorkFile([&] { work_.discard(); });
    if (aborted()) return false;
    if (!closeDataFile(*block_)) return fail(Error::CloseFailed);
    const bool replaced = old ? replaceOpenFile(work_.workName(), old->existing_)
                              : (givesWay_ ? renameFile : replaceFile)(work_.workName(), name_);
    if (replaced) {
        work_.release();
        return true;
    }
    // The rename fails when the name is already taken, which is the expected outcome here: it
    // counts as success, and the work file is dropped.
    if (givesWay_) return fileExists(name_) || fail(Error::RenameFailed);
    if (!lastFileWasLocked()) return fail(Error::RenameFailed);
    // The new table is whole, so it stays under its work name for the user to rescue.
    work_.release();
    return fail(Error::TargetInUse);
}

}  // namespace tuvak::inline tables
