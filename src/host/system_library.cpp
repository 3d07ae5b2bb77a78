/*
 * Opens the library lazily by name; without a handle, lookups yield null and `complete` stays
 * false.
 */
#include "host/system_library.h"

#include <dlfcn.h>

namespace tuvak::host {

SystemLibrary::SystemLibrary(const char* name) : handle_(dlopen(name, RTLD_LAZY)), complete_(handle_ != nullptr) {}

void* SystemLibrary::find(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace tuvak::host
