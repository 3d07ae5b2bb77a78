#pragma once

#include <utility>

namespace tuvak::inline runtime {

/// Has `release(holder)` called when the calling thread ends, before its other per-thread objects are gone.
void releaseAtThreadEnd(void (*release)(void*), void* holder);

/// Owns one module's per-thread state inside a floor's thread struct, where the type is known to that module alone.
/// The part is made on first use and released when its thread ends. The holder is a plain pointer, so a floor's
/// thread struct stays trivial to destroy and costs no guard each time it is reached.
template <typename Part>
class ThreadPart {
public:
    constexpr ThreadPart() = default;

    /// For the module that defines `Part`.
    Part& get() {
        if (!part_) {
            part_ = new Part();
            releaseAtThreadEnd(&release, this);
        }
        return *part_;
    }

private:
    static void release(void* holder) { delete std::exchange(static_cast<ThreadPart*>(holder)->part_, nullptr); }

    Part* part_ = nullptr;
};

}  // namespace tuvak::inline runtime
