#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/clock.h"
#include "host/file.h"
#include "runtime/files/page_memory.h"
#include "runtime/process_state.h"

namespace tuvak::inline runtime {

/// Copies of a disk file's pages, shared by all opens of that file in this process.
///
/// Our own writes go through the cache. What other processes write is noticed by the file's size and time of change,
/// which are looked at every few milliseconds and after `recheckAllCaches`.
///
/// All caches together hold at most `kPageBudget` pages. Once those are taken, a page that has no place of its own yet
/// is read past the cache.
class PageCache {
public:
    /// The cache of the file that `file` has open.
    static std::shared_ptr<PageCache> of(const host::File& file);

    explicit PageCache(bool remote) : remote_(remote) {}
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    [[nodiscard]] bool isRemote() const { return remote_; }

    host::Result<std::size_t> read(const host::File& file, std::span<char> buffer, std::uint64_t offset);
    /// Asks the processor to fetch the byte at `offset`, if the cache holds it, for a read that will soon follow.
    void prefetch(std::uint64_t offset);
    host::Status write(host::File& file, std::string_view bytes, std::uint64_t offset);

    /// A number that stays the same for as long as every read would give the bytes that it gave before: it moves with
    /// each write through the cache and whenever the cache forgets its pages. Looks whether the file has changed, as a
    /// read does.
    std::uint64_t stamp(const host::File& file) {
        // A change that another thread makes meanwhile counts as made after this look.
        if (checkedLately(runtimeProcess().cacheCheckRound.load(std::memory_order_relaxed),
                          host::coarseTickMilliseconds())) {
            return changes_.load(std::memory_order_acquire);
        }
        return stampAfterLook(file);
    }

    /// Makes the next read look whether the file has changed.
    void recheck();
    /// Forgets all pages.
    void clear();
    /// Takes the pages as what the file holds, for the same few milliseconds as after a look at the file: their reader
    /// knows that no other station has written meanwhile.
    void vouch();

private:
    static constexpr std::size_t kPageSize = 8192;
    /// Page n of a file has its place at n modulo this: enough for a table of 256 MB to be held whole.
    static constexpr std::size_t kMaxPages = 32768;
    static constexpr std::size_t kPageBudget = 32768;

    /// What is known of the page in one place; its bytes lie in a block.
    struct Slot {
        std::uint64_t number = 0;
        std::uint64_t generation = 0;  ///< valid while it equals the cache's
        std::size_t length = 0;        ///< short at the end of the file
        char* bytes = nullptr;         ///< null until the place has memory
    };

    static constexpr std::uint64_t kCheckIntervalMilliseconds = 8;

    /// Whether the file was looked at lately enough, and no station may have changed it since.
    [[nodiscard]] bool checkedLately(std::uint64_t round, std::uint64_t tick) const {
        return round == checkedRound_.load(std::memory_order_relaxed) &&
               tick - checkedTick_.load(std::memory_order_relaxed) < kCheckIntervalMilliseconds;
    }
    /// `stamp` once the file is due for a look.
    std::uint64_t stampAfterLook(const host::File& file);
    void forgetIfChanged(const host::File& file);
    Slot* find(std::uint64_t number);
    /// Null when the page has no place and the budget is spent.
    host::Result<Slot*> load(const host::File& file, std::uint64_t number);

    const bool remote_;
    std::mutex mutex_;
    std::vector<Slot> slots_;       ///< page n lies at n modulo kMaxPages
    PageMemory memory_{kPageSize};  ///< the bytes of the slots, in the order in which they got them
    std::size_t heldPages_ = 0;     ///< of the budget
    std::uint64_t generation_ = 1;
    // These three are changed under the lock, and read without it by a `stamp` that needs no look at the file.
    std::atomic<std::uint64_t> changes_ = 0;  ///< of `stamp`
    std::atomic<std::uint64_t> checkedRound_ = 0;
    std::atomic<std::uint64_t> checkedTick_ = 0;
    host::FileVersion version_;
    bool versionSettled_ = false;  ///< any later write is sure to give another version
};

/// For whenever the program may just have learnt of another station's work: every cache looks before its next read.
void recheckAllCaches();

}  // namespace tuvak::inline runtime
