#include "runtime/files/disk_file.h"

#include <algorithm>

#include "host/file_system.h"
#include "runtime/bytes.h"
#include "runtime/cipher.h"
#include "runtime/files/file_block.h"
#include "runtime/scoped.h"

namespace tuvak::inline runtime {

using host::Status;

DiskFile::DiskFile(host::File file, Access access, Share share)
    : file_(std::move(file)), access_(access), share_(share), cache_(PageCache::of(file_)) {}

Status DiskFile::gainWriteAccess(std::string_view hostName, Share share) {
    if (access_ == Access::ReadWrite) return Status::Ok;
    const Status status = file_.reopenForWriting(hostName, share);
    if (status == Status::Ok) {
        access_ = Access::ReadWrite;
        share_ = share;
        mapped_ = false;  // mapped for reading only
    }
    return status;
}

host::Result<std::size_t> DiskFile::read(std::span<char> buffer, std::uint64_t offset, Reading reading) {
    if (reading == Reading::Cached) return cache_->read(file_, buffer, offset);
    if (reading == Reading::DirectKeepingCache) return file_.readAt(buffer, offset);
    // What this read shows, a new record count say, must not be newer than what the cache gives afterwards.
    cache_->recheck();
    return file_.readAt(buffer, offset);
}

Status DiskFile::write(std::string_view bytes, std::uint64_t offset, LockCheck check) {
    if (check == LockCheck::Ask && share_ != Share::None && file_.isLockedByOthers({offset, bytes.size()})) {
        return Status::Lock;
    }
    return cache_->write(file_, bytes, offset);
}

host::Result<std::uint64_t> DiskFile::size() {
    cache_->recheck();
    const auto version = file_.version();
    if (!version) return version.status();
    return version->size;
}

Status DiskFile::truncate(std::uint64_t size) {
    const Status status = file_.truncate(size);
    cache_->clear();
    return status;
}

Status DiskFile::raiseStamps(const PageStamps& stamps, std::optional<std::uint16_t> cipherKey, ByteRange written) {
    using Stamp = std::uint16_t;
    const std::uint64_t first = written.offset / stamps.pageSize;
    if (share_ != Share::All || first >= PageStamps::kCount) return Status::Ok;
    const std::uint64_t last =
        std::min((written.offset + written.length - 1) / stamps.pageSize, PageStamps::kCount - 1);
    const std::uint64_t offset = stamps.offset + first * sizeof(Stamp);
    std::string bytes((last - first + 1) * sizeof(Stamp), '\0');

    if (const Status status = file_.enterTurn(); status != Status::Ok) return status;
    const OnExit leave([&] { file_.leaveTurn(); });
    if (const auto count = file_.readAt(bytes, offset); !count) return count.status();
    if (cipherKey) cipherBytes(bytes, offset, *cipherKey, CipherMode::Decipher);
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(Stamp)) {
        const auto raised = static_cast<Stamp>(loadLittle<Stamp>(&bytes[at]) + 1);
        storeLittle<Stamp>(&bytes[at], std::max<Stamp>(raised, 1));  // 0 would mean "never written"
    }
    if (cipherKey) cipherBytes(bytes, offset, *cipherKey, CipherMode::Encipher);
    return cache_->write(file_, bytes, offset);
}

Status DiskFile::replaceWhileOpen(std::string_view from, std::string_view to) {
    return host::replaceHeldFile(from, to, file_);
}

Status DiskFile::close() {
    const Status status = file_.close();
    return access_ == Access::ReadWrite ? status : Status::Ok;
}

Status DiskFile::lockInSystem(ByteRange range, CacheAfterLock cache) {
    // Only the header lock of a table keeps the cache; its holder reads and writes the table at every change.
    if (cache == CacheAfterLock::Keep && !mapped_.exchange(true)) file_.mapShared();
    const Status status = file_.lock(range);
    recheckAllCaches();
    // The holder of the lock vouches for this cache, so it need not look at the file again.
    if (cache == CacheAfterLock::Keep && status == Status::Ok) {
        cache_->vouch();
    } else {
        cache_->clear();
    }
    return status;
}

}  // namespace tuvak::inline runtime
