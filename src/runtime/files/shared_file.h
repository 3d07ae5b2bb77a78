#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/file.h"

// The inside of the file layer: an open file as all the blocks that use it share it.

namespace tuvak::inline runtime {

struct PageStamps;
class PageCache;

/// What a lock does to the cache of the file.
enum class CacheAfterLock {
    Forget,
    /// The pages stay: the caller tells for itself whether another station has written since it last held the lock
    /// (as a table does by its header), and calls `files::forgetCache` where one has.
    Keep,
};

/// The cache that holds a file's pages, with the file that it reads them from; both live as long as the open file.
struct CachedPages {
    PageCache* cache = nullptr;
    const host::File* file = nullptr;
};

class SharedFile {
public:
    /// `DirectKeepingCache` is `ReadFrom::FileKeepingCache`.
    enum class Reading { Direct, Cached, DirectKeepingCache };
    enum class LockOutcome { Done, Refused, TableFull, NotHeld };

    virtual ~SharedFile();

    virtual host::Result<std::size_t> read(std::span<char> buffer, std::uint64_t offset, Reading reading) = 0;
    /// Whether a write first asks if another station holds a lock on the bytes, which it then may not write.
    enum class LockCheck { Ask, Skip };
    virtual host::Status write(std::string_view bytes, std::uint64_t offset, LockCheck check = LockCheck::Ask) = 0;
    virtual host::Result<std::uint64_t> size() = 0;
    virtual host::Status truncate(std::uint64_t size) = 0;
    virtual host::Status sync() { return host::Status::Ok; }
    [[nodiscard]] virtual bool isRemote() const { return false; }
    /// The same for all opens of one file.
    virtual const void* identity() const { return this; }
    /// Nothing for a file whose reads are not cached. A block takes it once, when it opens the file.
    virtual CachedPages cachedPages() { return {}; }
    /// See `PageCache::prefetch`.
    virtual void prefetch(std::uint64_t /*offset*/) {}
    /// See `files::forgetCache`.
    virtual void forgetCache() {}

    /// Counts a write to these bytes in the stamps of their pages, if anybody else could be reading along.
    virtual host::Status raiseStamps(const PageStamps& /*stamps*/, std::optional<std::uint16_t> /*cipherKey*/,
                                     host::ByteRange /*written*/) {
        return host::Status::Ok;
    }

    LockOutcome lock(host::ByteRange range, CacheAfterLock cache = CacheAfterLock::Forget);
    LockOutcome unlock(host::ByteRange range);
    /// Drops all locks and tells whether there were any.
    [[nodiscard]] bool dropLocks();

    /// Called when the last use ends.
    virtual host::Status close() { return host::Status::Ok; }

    /// Puts the disk file `from` under this file's name `to`, while this one stays open until it is closed.
    virtual host::Status replaceWhileOpen(std::string_view /*from*/, std::string_view /*to*/) {
        return host::Status::Denied;
    }

    int uses = 0;  ///< guarded by the mutex of the open-file table

protected:
    virtual host::Status lockInSystem(host::ByteRange /*range*/, CacheAfterLock /*cache*/) { return host::Status::Ok; }
    virtual host::Status unlockInSystem(host::ByteRange /*range*/) { return host::Status::Ok; }

private:
    struct Lock {
        host::ByteRange range;
        int count = 1;
    };

    mutable std::mutex locksMutex_;
    std::vector<Lock> locks_;
};

}  // namespace tuvak::inline runtime
