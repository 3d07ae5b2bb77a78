#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

/// Memory heads: blocks reached through a small number, for the places where a number must stand for a block.
/// Anywhere else a standard container serves better. Allocation and release are safe from any thread; the content of
/// a head belongs to one thread at a time.
namespace tuvak::inline runtime {

struct FileSettings;

enum class MemoryHead : int {
    None = 0,
    Empty = 1210,  ///< what a request for no bytes yields; holds nothing and needs no release
};

/// A zero-filled head with nothing used yet. `None`, after a report, when heads or memory have run out.
MemoryHead memHeadAlloc(std::size_t capacity);

/// Ignores a number that names no head.
void memHeadFree(MemoryHead head);

/// Copies what fits below the capacity and raises "used" to its end. Returns the count copied.
std::size_t memHeadWrite(MemoryHead head, std::size_t offset, std::string_view bytes);

/// Copies what lies below "used". Returns the count copied.
std::size_t memHeadRead(MemoryHead head, std::size_t offset, std::span<char> buffer);

/// The whole capacity; empty for a number that names no head. Valid until the head is freed or enlarged.
std::span<char> memHeadAddress(MemoryHead head);

/// The used bytes, valid as long as `memHeadAddress`.
std::string_view memHeadBytes(MemoryHead head);

/// Sets "used", at most to the capacity.
void memHeadSetUsed(MemoryHead head, std::size_t used);

/// Raises the capacity to at least the given one. A failure is reported and leaves the head as it was.
[[nodiscard]] bool memHeadReserve(MemoryHead head, std::size_t capacity);

/// Frees its head when it goes out of scope.
class OwnedMemoryHead {
public:
    OwnedMemoryHead() = default;
    explicit OwnedMemoryHead(MemoryHead head) : head_(head) {}
    OwnedMemoryHead(OwnedMemoryHead&& other) noexcept : head_(other.release()) {}
    OwnedMemoryHead& operator=(OwnedMemoryHead other) noexcept {
        std::swap(head_, other.head_);
        return *this;
    }
    ~OwnedMemoryHead() { memHeadFree(head_); }

    explicit operator bool() const { return head_ != MemoryHead::None; }
    MemoryHead get() const { return head_; }
    MemoryHead release() { return std::exchange(head_, MemoryHead::None); }

private:
    MemoryHead head_ = MemoryHead::None;
};

/// Free memory as programs are told it: within the configured limit, and at most 2^31 - 1.
std::size_t freeMemoryBytes(const FileSettings& files);

}  // namespace tuvak::inline runtime
