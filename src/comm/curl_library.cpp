#include "comm/curl_library.h"

#include <dlfcn.h>

namespace tuvak::inline comm {
namespace {

CurlLibrary load() {
    void* const handle = dlopen("libcurl.so.4", RTLD_LAZY);
    if (!handle) return {};
    CurlLibrary library{.loaded = true};
    const auto bind = [&]<typename Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        library.loaded = library.loaded && function != nullptr;
    };
#define TUVAK_CURL_FUNCTION(name) bind(library.name, #name);
#include "comm/curl_functions.inc"
#undef TUVAK_CURL_FUNCTION
    if (library.loaded) library.loaded = library.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return library;
}

}  // namespace

const CurlLibrary& curl() {
    static const CurlLibrary library = load();
    return library;
}

}  // namespace tuvak::inline comm
