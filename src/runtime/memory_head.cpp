/*
 * Keeps zeroed memory blocks in a fixed table and hands out numbers, called heads, in place of
 * pointers. Each access turns the head back into its slot, and an unknown head is treated as
 * having no block. A block has a capacity and a used part: writing extends the used part and
 * reading stops at its end. The mutex covers entering, releasing and replacing blocks, not the
 * copying of their contents.
 */
#include "runtime/memory_head.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "host/system.h"
#include "runtime/error_report.h"
#include "runtime/process_state.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

constexpr int kFirstHead = 5;
constexpr int kHeadStep = 3;
constexpr int kHeadCount = 800;
constexpr std::size_t kMaxBytes = std::numeric_limits<std::int32_t>::max();

/// Zeroed by `calloc`, so that a large head costs nothing until it is used.
struct Block {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t used = 0;
};

}  // namespace

struct MemoryHeads {
    std::mutex blocksMutex;
    std::array<Block, kHeadCount> blocks;
};

namespace {

MemoryHeads& heads() { return runtimeProcess().memoryHeads.get(); }

// Accepts only numbers that enterBlock can produce, 5 to 2402 in steps of 3. Head 11 has offset 6
// and leads to slot 2. The slot found may be vacant.
Block* blockOf(MemoryHead head) {
    const int offset = static_cast<int>(head) - kFirstHead;
    if (offset < 0 || offset % kHeadStep != 0 || offset / kHeadStep >= kHeadCount) return nullptr;
    return &heads().blocks[static_cast<std::size_t>(offset / kHeadStep)];
}

// Null also after the error was reported, so callers must still test for it.
char* allocateZeroed(std::size_t count) {
    auto* bytes = count <= kMaxBytes ? static_cast<char*>(std::calloc(count, 1)) : nullptr;
    if (!bytes) handleRuntimeError(Error::AllocationFailed);
    return bytes;
}

MemoryHead enterBlock(const Block& block) {
    const std::lock_guard lock(heads().blocksMutex);
    // A null pointer marks a vacant slot.
    const auto vacant = std::ranges::find(heads().blocks, nullptr, &Block::bytes);
    if (vacant == heads().blocks.end()) return MemoryHead::None;
    *vacant = block;
    return static_cast<MemoryHead>(kFirstHead + kHeadStep * (vacant - heads().blocks.begin()));
}

}  // namespace

MemoryHead memHeadAlloc(std::size_t capacity) {
    if (capacity == 0) return MemoryHead::Empty;
    char* bytes = allocateZeroed(capacity);
    if (!bytes) return MemoryHead::None;
    const MemoryHead head = enterBlock({bytes, capacity});
    // With all 800 slots taken, the new memory is released before the error is reported.
    if (head == MemoryHead::None) {
        std::free(bytes);
        handleRuntimeError(Error::TooManyMemoryHeads);
    }
    return head;
}

void memHeadFree(MemoryHead head) {
    Block* block = blockOf(head);
    if (!block) return;
    const std::lock_guard lock(heads().blocksMutex);
    // Clearing the slot makes it vacant and lets a second call free null, which does nothing. A
    // later allocation may get the same number.
    std::free(std::exchange(*block, {}).bytes);
}

std::size_t memHeadWrite(MemoryHead head, std::size_t offset, std::string_view bytes) {
    Block* block = blockOf(head);
    // The offset is tested first, so that the subtraction below cannot wrap. With capacity 10 and
    // offset 8, five bytes are cut to two.
    if (!block || offset >= block->capacity || bytes.empty()) return 0;
    const std::size_t count = std::min(bytes.size(), block->capacity - offset);
    // The source may lie in the same block, hence `memmove`.
    std::memmove(block->bytes + offset, bytes.data(), count);
    block->used = std::max(block->used, offset + count);
    return count;
}

std::size_t memHeadRead(MemoryHead head, std::size_t offset, std::span<char> buffer) {
    const std::string_view bytes = memHeadBytes(head);
    return offset < bytes.size() ? bytes.copy(buffer.data(), buffer.size(), offset) : 0;
}

// Spans the whole capacity. Writing through it does not move the used end; memHeadSetUsed does
// that. Freeing or growing the block makes the span invalid.
std::span<char> memHeadAddress(MemoryHead head) {
    const Block* block = blockOf(head);
    return block ? std::span(block->bytes, block->capacity) : std::span<char>();
}

std::string_view memHeadBytes(MemoryHead head) {
    const Block* block = blockOf(head);
    return block ? std::string_view(block->bytes, block->used) : std::string_view();
}

void memHeadSetUsed(MemoryHead head, std::size_t used) {
    if (Block* block = blockOf(head)) block->used = std::min(used, block->capacity);
}

bool memHeadReserve(MemoryHead head, std::size_t capacity) {
    constexpr std::size_t kMaxSpare = 10'000'000;
    Block* block = blockOf(head);
    if (!block || !block->bytes) return capacity == 0;
    if (capacity <= block->capacity) return true;
    // Adds half as a reserve, at most ten million bytes: 1000 becomes 1500. A request above the
    // maximum stays as it is and fails in the allocation, which leaves the old block intact.
    if (capacity < kMaxBytes) capacity = std::min(capacity + std::min(capacity / 2, kMaxSpare), kMaxBytes);
    char* bytes = allocateZeroed(capacity);
    if (!bytes) return false;
    // Copies the capacity, not just the used part, because memHeadAddress lets callers fill bytes
    // beyond it.
    std::memcpy(bytes, block->bytes, block->capacity);
    const std::lock_guard lock(heads().blocksMutex);
    std::free(std::exchange(block->bytes, bytes));
    block->capacity = capacity;
    return true;
}

std::size_t freeMemoryBytes(const FileSettings& files) {
    constexpr std::size_t kLimitUnit = 128 * 1024;
    const std::size_t available = std::min<std::uint64_t>(host::freePhysicalMemory(), kMaxBytes);
    const int limit = files.memoryLimit;
    // The limit applies to threads numbered below the first editor thread. A limit of 8 means 1
    // MiB; zero or less means none.
    if (limit <= 0 || runState().threadNumber >= kFirstEditorThreadNumber) return available;
    return std::min(available, static_cast<std::size_t>(limit) * kLimitUnit);
}

}  // namespace tuvak::inline runtime
