#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error.h"
#include "runtime/files/file_operations.h"
#include "runtime/scoped.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// The bytes of a table, index or memo file, with the content cipher and the locks. Reads go through the file layer's
/// cache and as a rule cost no system call. A file that is being created is buffered, lies under a work name and
/// vanishes unless it is committed.
class TableFile {
public:
    /// Null when the file does not open; nothing is reported. `name` is complete. A new file is written under its name
    /// with "$" for the last character.
    static std::unique_ptr<TableFile> open(std::string_view name, OpenMode mode);
    /// A new file under any work name that is free.
    static std::unique_ptr<TableFile> createBeside(std::string_view name);
    /// The same, but when a file of that name has appeared by the time of `commit`, that one stays in its place.
    static std::unique_ptr<TableFile> createUnlessPresent(std::string_view name);
    ~TableFile();

    const std::string& name() const { return name_; }
    /// Whether it comes from `createUnlessPresent`.
    [[nodiscard]] bool givesWay() const { return givesWay_; }
    /// Raises a file error for this file; answers false for convenience.
    bool fail(Error error) const;

    /// The size now; asks the system.
    std::uint64_t size();
    [[nodiscard]] bool reaches(std::uint64_t end) { return size() >= end; }

    /// From now on `read` and `write` use the cipher; access code 0 is none.
    void setCipher(std::uint16_t keyWord, std::uint16_t accessCode);
    [[nodiscard]] bool isEnciphered() const { return block_->accessCode() != 0; }
    /// Makes every write raise the change counters of the pages, which lie at `offset`.
    void keepPageStamps(std::uint64_t offset, std::uint16_t pageCode) { block_->keepPageStamps(offset, pageCode); }

    /// False, without a report, when the file ends before `bytes` is full.
    [[nodiscard]] bool read(std::uint64_t offset, RecordSpan bytes);
    /// As many bytes as the cache gives from `offset` on, up to the size of `bytes`: fewer where the file ends, or
    /// where the cache does not know yet that it has grown. Nothing after a file error, which is reported.
    [[nodiscard]] std::optional<std::size_t> readCached(std::uint64_t offset, RecordSpan bytes);
    /// The same from the file itself, past the cache, which keeps nothing of it.
    [[nodiscard]] std::optional<std::size_t> readPastCache(std::uint64_t offset, RecordSpan bytes);
    /// The same for a count that comes from the file itself and may be nonsense.
    [[nodiscard]] std::optional<std::string> readText(std::uint64_t offset, std::uint64_t count);
    /// False after a file error.
    [[nodiscard]] bool write(std::uint64_t offset, RecordView bytes);
    /// The same past the cipher, for headers.
    [[nodiscard]] bool readPlain(std::uint64_t offset, RecordSpan bytes);
    [[nodiscard]] bool writePlain(std::uint64_t offset, RecordView bytes);
    /// `readPlain` from the file itself, which leaves the cache as it is (`ReadFrom::FileKeepingCache`).
    [[nodiscard]] bool readPlainKeepingCache(std::uint64_t offset, RecordSpan bytes);
    /// Makes the cache forget the pages of the file.
    void forgetCache() { files::forgetCache(*block_); }
    /// While the result lives, reads ask the system and not the cache; unless `when` is false, which changes nothing.
    ScopedValue<bool> readAfresh(bool when = true) { return {bypassCache_, bypassCache_ || when}; }
    /// While this answers the same number, `read` gives the bytes that it gave before (see `files::cacheStamp`).
    /// Nothing while reads ask the system, or for a file that is being created.
    [[nodiscard, gnu::always_inline]] std::optional<std::uint64_t> cacheStamp() const {
        if (bypassCache_ || mode_ == OpenMode::Create) return std::nullopt;
        return files::cacheStamp(*block_);
    }
    /// See `files::prefetch`.
    void prefetch(std::uint64_t offset) const {
        if (!bypassCache_) files::prefetch(*block_, offset);
    }

    /// Ends a change. Where a person enters the records, it returns only when they have reached the disk.
    [[nodiscard]] bool flushTableIfBusy();

    /// Moves the last `recordBytes` before `end` to `start`, and what lay between up behind them.
    [[nodiscard]] bool rotateLastRecord(std::uint64_t start, std::uint64_t end, std::size_t recordBytes);

    /// Locks nest, and they also keep the threads of this process apart.
    [[nodiscard]] bool lock(std::uint64_t offset, std::uint64_t length, LockWait wait,
                            CacheAfterLock cache = CacheAfterLock::Forget);
    /// While the result lives and `when` holds, writes do not ask whether another station holds a lock on their bytes,
    /// for a writer that holds the lock which every other writer of them takes.
    class [[nodiscard]] GuardedWrites {
    public:
        GuardedWrites(FileBlock& block, bool when) : block_(block), before_(block.writesGuarded()) {
            block.setWritesGuarded(before_ || when);
        }
        ~GuardedWrites() { block_.setWritesGuarded(before_); }
        GuardedWrites(const GuardedWrites&) = delete;
        GuardedWrites& operator=(const GuardedWrites&) = delete;

    private:
        FileBlock& block_;
        bool before_;
    };
    GuardedWrites guardWrites(bool when) { return {*block_, when}; }
    /// Whether `lock` takes locks that other stations see; else it only counts.
    [[nodiscard]] bool locksForOthers() const { return takesLocks_; }
    void unlock(std::uint64_t offset, std::uint64_t length);
    /// Whether this object holds a lock of these bytes now.
    [[nodiscard]] bool holdsLock(std::uint64_t offset, std::uint64_t length) const {
        return std::ranges::find(locks_, ByteRange{offset, length}) != locks_.end();
    }
    /// The stretches between `start` and `end` that this object has not locked.
    std::vector<ByteRange> unlockedParts(std::uint64_t start, std::uint64_t end) const;

    /// Closes the file; a created one takes its final name (errors 46, 51, 53). With an error pending a created file is
    /// dropped, and the answer is false.
    [[nodiscard]] bool commit();
    /// `commit` of a file that replaces `old`, which holds on to the old file until this one has its name, and is
    /// then closed: nobody can open the old file in between. Error 53 while anybody else has it open.
    [[nodiscard]] bool commitReplacing(TableFile& old);

private:
    TableFile(std::string_view name, OpenMode mode);
    static std::unique_ptr<TableFile> create(std::string_view name, std::string_view workName);

    [[nodiscard]] bool commitOver(TableFile* old);
    [[nodiscard]] bool waitForLock(ByteRange range, LockWait wait, CacheAfterLock cache);
    void releaseLocks();
    [[nodiscard]] bool noteWrite(bool written, std::uint64_t end);

    std::string name_;
    OpenMode mode_;
    FileBlock existing_;
    WorkFile work_;
    FileBlock* block_;
    std::uint64_t createdSize_ = 0;
    bool bypassCache_ = false;
    bool takesLocks_ = false;
    bool givesWay_ = false;
    std::vector<ByteRange> locks_;
};

}  // namespace tuvak::inline tables
