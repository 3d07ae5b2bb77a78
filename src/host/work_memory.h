#pragma once

#include <cstddef>

namespace tuvak::host {

/// A large block of memory for work such as a sort or a cache of file pages. Its pages cost nothing until they are
/// first written, and read as zero until then. The block is taken in large pages where the system offers them, so that
/// filling many megabytes takes a few page faults, not thousands, and reading it all over takes few misses of the
/// address cache.
class WorkMemory {
public:
    /// Two megabytes on the processors that we run on.
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    WorkMemory() = default;
    /// `ordinaryEnds` bytes at each end stay in ordinary pages: a piece of work that fills the block from both ends
    /// and is small then touches little. Throws `std::bad_alloc` when the system refuses.
    WorkMemory(std::size_t size, std::size_t ordinaryEnds);
    ~WorkMemory();
    WorkMemory(WorkMemory&& other) noexcept;
    WorkMemory& operator=(WorkMemory&& other) noexcept;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tuvak::host
