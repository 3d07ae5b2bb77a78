/*
 * Frees a thread's parts from the highest index down, skipping empty slots, and numbers part types
 * for the whole process.
 */
#include "interp/thread_state.h"

#include <atomic>

#include "interp/process_state.h"

namespace tuvak::inline interp {

UpperParts::~UpperParts() {
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        if (it->part) it->release(it->part);
    }
}

std::size_t UpperParts::nextIndex() { return interpreterProcess().upperPartCount++; }

}  // namespace tuvak::inline interp
