/*
 * Reads of at most one 8192-byte page are served from copies loaded on demand; larger ones go
 * straight to the file. A read first looks whether the file has changed, then finds or loads its
 * pages, all under the cache's mutex. Pages are forgotten by raising `generation_`, which makes
 * every slot stale at once but keeps its memory for reuse. `changes_` moves with it and with each
 * write. The process state holds the map of caches, the count of held pages and the round that
 * forces a new look.
 */
#include "runtime/files/page_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "host/clock.h"
#include "runtime/files/read_statistics.h"
#include "runtime/process_state.h"

namespace tuvak::inline runtime {
namespace {

/// The pages that all caches hold.

void countRead(std::size_t bytes) {
    ++readStatistics().reads;
    readStatistics().bytes += static_cast<std::int64_t>(bytes);
}

/// File times move in steps, of whole seconds on some file systems: two writes within a step get the same time.
[[nodiscard]] bool isSettled(const host::FileVersion& version) {
    // A time on a whole second is taken to come from a coarse clock: a change at 10.0 s settles
    // only after 13 s, one at 10.25 s after 10.30 s.
    constexpr std::int64_t kSecond = 1'000'000'000;
    const std::int64_t step = version.changedNanoseconds % kSecond == 0 ? 3 * kSecond : kSecond / 20;
    return host::systemNanoseconds() - version.changedNanoseconds > step;
}

}  // namespace

/// The cache of each file, found by the file's identity, under a lock of its own.
struct PageCaches {
    std::mutex mutex;
    std::map<host::FileId, std::weak_ptr<PageCache>> caches;
};

void recheckAllCaches() { ++runtimeProcess().cacheCheckRound; }

std::shared_ptr<PageCache> PageCache::of(const host::File& file) {
    auto& [mutex, caches] = runtimeProcess().pageCaches.get();
    const std::lock_guard lock(mutex);
    // The map holds weak pointers, so a cache dies with its last user and leaves an entry to sweep
    // out.
    std::erase_if(caches, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<PageCache> cache = caches[file.id()].lock();
    if (!cache) caches[file.id()] = cache = std::make_shared<PageCache>(file.isRemote());
    return cache;
}

PageCache::~PageCache() { runtimeProcess().cachedPages -= heldPages_; }

host::Result<std::size_t> PageCache::read(const host::File& file, std::span<char> buffer, std::uint64_t offset) {
    if (buffer.size() > kPageSize) return file.readAt(buffer, offset);
    const std::lock_guard lock(mutex_);
    forgetIfChanged(file);
    // Most reads are of a record that lies within one page that is held.
    const std::size_t start = offset % kPageSize;
    if (start + buffer.size() <= kPageSize) {
        const Slot* page = find(offset / kPageSize);
        if (page && page->length >= start + buffer.size()) {
            std::memcpy(buffer.data(), page->bytes + start, buffer.size());
            return buffer.size();
        }
    }
    std::size_t done = 0;
    // A read of 500 bytes at offset 8000 takes 192 from page 0 and 308 from page 1.
    while (done < buffer.size()) {
        const std::uint64_t number = (offset + done) / kPageSize;
        const std::size_t start = (offset + done) % kPageSize;
        const std::size_t end = std::min(kPageSize, start + buffer.size() - done);
        Slot* page = find(number);
        if (!page || page->length < end) {  // only the file itself can say that it ends here
            const auto loaded = load(file, number);
            if (!loaded) return loaded.status();
            // Null without an error means that the budget is spent: the rest comes from the file,
            // and what was copied so far still counts.
            if (!*loaded) {
                const auto direct = file.readAt(buffer.subspan(done), offset + done);
                if (!direct) return direct.status();
                countRead(*direct);
                return done + *direct;
            }
            page = *loaded;
        }
        // A page that ends before `start` gives a count of 0, not a negative one.
        const std::size_t count = std::clamp(page->length, start, end) - start;
        std::memcpy(buffer.data() + done, page->bytes + start, count);
        done += count;
        if (page->length < end) break;
    }
    return done;
}

void PageCache::prefetch(std::uint64_t offset) {
    const std::lock_guard lock(mutex_);
    if (const Slot* page = find(offset / kPageSize)) __builtin_prefetch(page->bytes + offset % kPageSize);
}

host::Status PageCache::write(host::File& file, std::string_view bytes, std::uint64_t offset) {
    const std::lock_guard lock(mutex_);
    const host::Status status = file.writeAt(bytes, offset);
    ++changes_;
    // A failed write may have changed some of the bytes, so no held page can be relied on.
    if (status != host::Status::Ok) ++generation_;
    while (!bytes.empty() && !slots_.empty()) {
        const std::size_t start = offset % kPageSize;
        const std::size_t count = std::min(bytes.size(), kPageSize - start);
        if (Slot* page = find(offset / kPageSize)) {
            std::memcpy(page->bytes + start, bytes.data(), count);
            // A write that starts past the page's known end leaves a gap of unknown content, so
            // the length stays and a read that reaches there loads the page again.
            if (start <= page->length) page->length = std::max(page->length, start + count);
        }
        bytes.remove_prefix(count);
        offset += count;
    }
    return status;
}

std::uint64_t PageCache::stampAfterLook(const host::File& file) {
    const std::lock_guard lock(mutex_);
    forgetIfChanged(file);
    return changes_;
}

void PageCache::recheck() {
    const std::lock_guard lock(mutex_);
    checkedRound_ = 0;
}

void PageCache::clear() {
    const std::lock_guard lock(mutex_);
    ++generation_;
    ++changes_;
}

void PageCache::vouch() {
    const std::lock_guard lock(mutex_);
    checkedRound_ = runtimeProcess().cacheCheckRound.load(std::memory_order_relaxed);
    checkedTick_ = host::coarseTickMilliseconds();
}

void PageCache::forgetIfChanged(const host::File& file) {
    const std::uint64_t round = runtimeProcess().cacheCheckRound.load(std::memory_order_relaxed);
    const std::uint64_t tick = host::coarseTickMilliseconds();
    if (checkedLately(round, tick)) return;
    // The round was taken before the look, so a recheck of all caches asked for meanwhile still
    // forces another one.
    checkedRound_ = round;
    checkedTick_ = tick;

    // A server's clock is not ours, and its file times reach us late.
    const auto version = remote_ ? host::Status::Failure : file.version();
    // An unsettled version proves nothing even when equal, so each look forgets the pages until
    // the file has rested long enough.
    if (version && versionSettled_ && *version == version_) return;
    ++generation_;
    ++changes_;
    versionSettled_ = version && isSettled(*version);
    if (version) version_ = *version;
}

PageCache::Slot* PageCache::find(std::uint64_t number) {
    const std::size_t slot = number % kMaxPages;
    Slot* page = slot < slots_.size() ? &slots_[slot] : nullptr;
    // Pages 5 and 32773 share place 5, so the number must match as well as the generation.
    return page && page->generation == generation_ && page->number == number ? page : nullptr;
}

host::Result<PageCache::Slot*> PageCache::load(const host::File& file, std::uint64_t number) {
    const std::size_t slot = number % kMaxPages;
    // Growing may move the slots: a `Slot*` from an earlier `find` must not be used after a load.
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    Slot& page = slots_[slot];
    if (!page.bytes) {
        if (runtimeProcess().cachedPages.fetch_add(1) >= kPageBudget) {
            --runtimeProcess().cachedPages;
            return static_cast<Slot*>(nullptr);
        }
        // Counted before `take`, which may throw, so that the destructor still gives the place
        // back to the budget.
        ++heldPages_;
        page.bytes = memory_.take();
    }
    // The cache's generation starts at 1, so 0 marks the slot as stale: a read that fails half-way
    // cannot leave overwritten bytes that pass as valid.
    page.generation = 0;
    const auto count = file.readAt({page.bytes, kPageSize}, number * kPageSize);
    if (!count) return count.status();
    countRead(*count);
    page.number = number;
    page.generation = generation_;
    page.length = *count;
    return &page;
}

}  // namespace tuvak::inline runtime
