#pragma once

#include <string>
#include <string_view>

namespace tuvak::host {

/// A shared object, loaded while this lives.
class SharedLibrary {
public:
    /// Takes the file of that name if there is one; else a bare name is left to the system's own search.
    explicit SharedLibrary(std::string_view name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Null when the library could not be loaded or has no such symbol.
    void* find(const std::string& symbol) const;

private:
    void* handle_ = nullptr;
};

}  // namespace tuvak::host
