#include "host/shared_library.h"

#include <dlfcn.h>

#include "host/paths.h"
#include "host/testing.h"

namespace tuvak::host {

SharedLibrary::SharedLibrary(std::string_view name) {
    if (name.empty() || isConfined()) return;
    if (const auto path = nativePath(name)) handle_ = dlopen(path->c_str(), RTLD_NOW);
    if (!handle_ && name.find_first_of("\\/:") == name.npos) handle_ = dlopen(std::string(name).c_str(), RTLD_NOW);
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::find(const std::string& symbol) const {
    return handle_ ? dlsym(handle_, symbol.c_str()) : nullptr;
}

}  // namespace tuvak::host
