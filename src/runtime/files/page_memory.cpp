#include "runtime/files/page_memory.h"

#include <algorithm>

namespace tuvak::inline runtime {
namespace {

constexpr std::size_t kFirstBlockPages = 32;
/// Each block is twice the last, up to this.
constexpr std::size_t kLargestBlockPages = 4096;
constexpr std::size_t kDoublings = 7;

}  // namespace

char* PageMemory::take() {
    if (blocks_.empty() || taken_ * pageSize_ == blocks_.back().size()) {
        const std::size_t pages =
            std::min(kFirstBlockPages << std::min(blocks_.size(), kDoublings), kLargestBlockPages);
        // Pages are taken one after the other, so no end of a block is left untouched for long.
        blocks_.emplace_back(pages * pageSize_, 0);
        taken_ = 0;
    }
    return blocks_.back().data() + taken_++ * pageSize_;
}

}  // namespace tuvak::inline runtime
