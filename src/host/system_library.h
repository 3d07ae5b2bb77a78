#pragma once

namespace tuvak::host {

/// A library of the system that is loaded when first needed and kept for the life of the process, and the binding of
/// its functions to pointers.
class SystemLibrary {
public:
    /// `name` is the library's file name with its version, as the loader searches for it.
    explicit SystemLibrary(const char* name);

    /// Sets `function` to the library's symbol `name`, or to null.
    template <typename Pointer>
    void bind(Pointer& function, const char* name) {
        function = reinterpret_cast<Pointer>(find(name));
        complete_ = complete_ && function != nullptr;
    }

    /// The library is there and had every symbol that was bound.
    [[nodiscard]] bool complete() const { return complete_; }

private:
    void* find(const char* name) const;

    void* handle_;
    bool complete_;
};

}  // namespace tuvak::host
