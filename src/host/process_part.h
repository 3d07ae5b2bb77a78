#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

namespace tuvak::host {

/// Has `destroy(part)` called when the process ends, in the order in which a static object made at this moment would
/// be destroyed.
void destroyAtExit(void (*destroy)(void*), void* part);

/// Whether a part of the process is destroyed at exit, or kept to the very end, for the destructors of statics use it.
enum class PartEnd { AtExit, Never };

/// Owns one module's process-wide state inside a floor's process struct, where the type is known to that module alone.
/// The part is made on first use, by whichever thread comes first, and destroyed when the process ends, unless it is
/// kept to the end. The holder is trivial to destroy, so that the floor's struct is constant-initialised and costs no
/// guard each time it is reached.
template <typename Part, PartEnd End = PartEnd::AtExit>
class ProcessPart {
public:
    constexpr ProcessPart() = default;

    /// For the module that defines `Part`.
    Part& get() {
        if (Part* part = part_.load(std::memory_order_acquire)) return *part;
        return make();
    }

private:
    /// The first caller makes the part; one that comes meanwhile waits on the lock. Unlike a once-flag, a lock that
    /// nobody waited on is let go of without a call to the system.
    Part& make() {
        const std::lock_guard lock(making_);
        if (Part* part = part_.load(std::memory_order_acquire)) return *part;
        Part* part = new Part();
        part_.store(part, std::memory_order_release);
        if constexpr (End == PartEnd::AtExit) destroyAtExit(&destroy, this);
        return *part;
    }

    static void destroy(void* holder) {
        delete static_cast<ProcessPart*>(holder)->part_.exchange(nullptr, std::memory_order_acq_rel);
    }

    std::atomic<Part*> part_{nullptr};
    std::mutex making_;
};

static_assert(std::is_trivially_destructible_v<std::mutex>, "a process part's holder must be trivial to destroy");

}  // namespace tuvak::host
