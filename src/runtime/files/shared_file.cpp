/*
 * Keeps the byte ranges locked through one open file, with a count for each, and asks the system
 * only for the first lock and the last unlock of a range. Each file's list has its own mutex,
 * while one atomic total limits all files together.
 */
#include "runtime/files/shared_file.h"

#include <algorithm>
#include <atomic>

#include "runtime/files/file_errors.h"

namespace tuvak::inline runtime {
namespace {

constexpr int kMaxLocks = 253;

/// Ranges held in all files together.
std::atomic<int> lockCount{0};

[[nodiscard]] bool overlap(host::ByteRange a, host::ByteRange b) {
    // Subtracting the smaller offset avoids a sum that could overflow: 10 to 14 and a range from
    // 15 give 5 < 5, no overlap.
    return a.offset <= b.offset ? b.offset - a.offset < a.length : a.offset - b.offset < b.length;
}

}  // namespace

SharedFile::~SharedFile() { lockCount -= static_cast<int>(locks_.size()); }

SharedFile::LockOutcome SharedFile::lock(host::ByteRange range, CacheAfterLock cache) {
    const std::lock_guard guard(locksMutex_);
    const auto held = std::ranges::find_if(locks_, [&](const Lock& lock) { return overlap(lock.range, range); });
    // Locking the same range again needs no new entry, so it works even when the table is full.
    if (held != locks_.end() && held->range == range) {
        ++held->count;
        return LockOutcome::Done;
    }
    if (lockCount >= kMaxLocks) return LockOutcome::TableFull;
    // The system would merge ranges that overlap, and releasing one would then cut a piece out of the other.
    if (!noteFileStatus(held == locks_.end() ? lockInSystem(range, cache) : FileStatus::Lock))
        return LockOutcome::Refused;
    locks_.push_back({range});
    ++lockCount;
    return LockOutcome::Done;
}

SharedFile::LockOutcome SharedFile::unlock(host::ByteRange range) {
    const std::lock_guard guard(locksMutex_);
    const auto held = std::ranges::find(locks_, range, &Lock::range);
    if (held == locks_.end()) return LockOutcome::NotHeld;
    if (--held->count > 0) return LockOutcome::Done;
    // The entry goes before the system is asked, so the range counts as released here even if that
    // fails.
    locks_.erase(held);
    --lockCount;
    const FileStatus status = unlockInSystem(range);
    return status == FileStatus::Ok || noteFileStatus(status) ? LockOutcome::Done : LockOutcome::Refused;
}

bool SharedFile::dropLocks() {
    const std::lock_guard guard(locksMutex_);
    // Only the records go; `unlockInSystem` is not called.
    lockCount -= static_cast<int>(locks_.size());
    return !std::exchange(locks_, {}).empty();
}

}  // namespace tuvak::inline runtime
