#include "host/process_part.h"

// The C++ run-time's own list of what is destroyed at exit, on which static objects are put as they are made.
extern "C" int __cxa_atexit(void (*destroy)(void*), void* object, void* library);
extern "C" void* __dso_handle;

namespace tuvak::host {

void destroyAtExit(void (*destroy)(void*), void* part) { __cxa_atexit(destroy, part, &__dso_handle); }

}  // namespace tuvak::host
