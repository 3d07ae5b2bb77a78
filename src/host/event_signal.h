#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace tuvak::host {

/// A flag that one thread can sleep on. Raising it while nobody waits ends the next wait at once.
class EventSignal {
public:
    void raise() {
        {
            const std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }

    /// Lowers the flag; false when the time ran out first.
    [[nodiscard]] bool wait(std::optional<std::chrono::milliseconds> limit) {
        std::unique_lock lock(mutex_);
        const auto isRaised = [this] { return raised_; };
        if (!limit) {
            changed_.wait(lock, isRaised);
        } else if (limit->count() > 0) {
            changed_.wait_for(lock, *limit, isRaised);
        }
        return std::exchange(raised_, false);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

}  // namespace tuvak::host
