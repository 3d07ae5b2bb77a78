#include "runtime/thread_part.h"

#include <vector>

#include "runtime/thread_state.h"

namespace tuvak::inline runtime {
namespace {

struct Release {
    void (*release)(void*);
    void* holder;
};

/// The one per-thread object with a destructor: it releases the parts of every floor's thread struct, the last made
/// first.
struct Releases {
    std::vector<Release> pending;
    ~Releases() {
        runtimeThread().partsReleased = true;
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) it->release(it->holder);
    }
};

thread_local Releases releases;

}  // namespace

void releaseAtThreadEnd(void (*release)(void*), void* holder) {
    // A part that a late destructor makes again lives until the process ends; it is small and rare.
    if (runtimeThread().partsReleased) return;
    releases.pending.push_back({release, holder});
}

}  // namespace tuvak::inline runtime
