#pragma once

#include <cstddef>

namespace tuvak::host {

/// A large block of memory for work that fills it from both ends, such as a sort. Its pages cost nothing until they are
/// first written, and they read as zero until then. Away from the ends it is taken in large pages where the system
/// offers them, so that filling many megabytes takes a few page faults, not thousands; a small piece of work touches
/// only the ends, in ordinary pages.
class WorkMemory {
public:
    WorkMemory() = default;
    /// Throws `std::bad_alloc` when the system refuses.
    explicit WorkMemory(std::size_t size);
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
