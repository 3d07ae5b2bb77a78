#include "interp/thread_state.h"

#include <atomic>

namespace tuvak::inline interp {

UpperParts::~UpperParts() {
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        if (it->part) it->release(it->part);
    }
}

std::size_t UpperParts::nextIndex() {
    static std::atomic<std::size_t> count{0};
    return count++;
}

}  // namespace tuvak::inline interp
