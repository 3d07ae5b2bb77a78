/*
 * Maps private anonymous memory, advises large pages for its middle part, and unmaps it when the
 * owning object is destroyed or assigned over.
 */
#include "host/work_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace tuvak::host {
namespace {

// Clearing the low bits rounds down, which works because kLargePage is a power of two.
std::uintptr_t largePageBelow(std::uintptr_t address) { return address & ~(WorkMemory::kLargePage - 1); }

}  // namespace

WorkMemory::WorkMemory(std::size_t size, std::size_t ordinaryEnds) : size_(size) {
    if (size == 0) return;
    void* const block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(block);
    // Only a hint: without large pages the block works all the same.
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    // Rounded up here and down below, so that only whole large pages are advised: without ordinary
    // ends, 4 MB starting at 5 MB give the range from 6 to 8 MB.
    const std::uintptr_t first = largePageBelow(start + ordinaryEnds + kLargePage - 1);
    const std::uintptr_t last = largePageBelow(start + size - ordinaryEnds);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

WorkMemory::~WorkMemory() {
    if (data_) munmap(data_, size_);
}

// The source is left with null and 0, so its destructor unmaps nothing.
WorkMemory::WorkMemory(WorkMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

WorkMemory& WorkMemory::operator=(WorkMemory&& other) noexcept {
    if (this != &other) {
        if (data_) munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace tuvak::host
