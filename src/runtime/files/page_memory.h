#pragma once

#include <cstddef>
#include <vector>

#include "host/work_memory.h"

namespace tuvak::inline runtime {

/// The memory of one page cache, handed out a page at a time and given back only as a whole. It is taken in blocks that
/// grow with the cache: the cache of a small file takes little, and that of a large one lies in large pages, where a
/// look-up that reads it at random waits less for the translation of its addresses.
class PageMemory {
public:
    explicit PageMemory(std::size_t pageSize) : pageSize_(pageSize) {}

    /// The bytes of one more page. Throws `std::bad_alloc` when the system refuses.
    char* take();

private:
    std::size_t pageSize_;
    std::vector<host::WorkMemory> blocks_;
    /// Pages handed out of the last block.
    std::size_t taken_ = 0;
};

}  // namespace tuvak::inline runtime
