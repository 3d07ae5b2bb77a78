#pragma once

#include <atomic>
#include <cstdint>

namespace tuvak::inline runtime {

/// What all threads have fetched from disk for the record cache. Programs read and clear it with nrd().
struct ReadStatistics {
    std::atomic<std::int64_t> reads{0};
    std::atomic<std::int64_t> bytes{0};
};

}  // namespace tuvak::inline runtime
