#pragma once

#include <optional>
#include <utility>

namespace tuvak::host {

/// Outcome of a call into the system. Programs see these numbers.
enum class Status {
    Ok = 0,
    NoFile = 2,
    NoPath = 3,  ///< a directory on the way, or the drive, is missing
    Denied = 5,
    BadHandle = 9,
    Exists = 17,
    TooManyFiles = 24,
    Failure = 31,  ///< the device failed, or a cause without a number of its own
    Sharing = 32,  ///< somebody holds the file open in a mode that excludes the request
    Lock = 33,     ///< somebody holds a lock on the bytes
    DiskFull = 112,
    BadName = 123,
    NotEmpty = 145,
};

/// A value, or the reason why there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(failure) {}

    explicit operator bool() const { return value_.has_value(); }
    Status status() const { return status_; }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Status status_ = Status::Ok;
};

}  // namespace tuvak::host
