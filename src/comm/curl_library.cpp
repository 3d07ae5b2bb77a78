/*
 * Binds the functions of libcurl by name into one table, which is filled on the first call of curl
 * and shared by later ones.
 */
#include "comm/curl_library.h"

#include "host/system_library.h"

namespace tuvak::inline comm {
namespace {

CurlLibrary load() {
    host::SystemLibrary system("libcurl.so.4");
    CurlLibrary library;
#define TUVAK_CURL_FUNCTION(name) system.bind(library.name, #name);
#include "comm/curl_functions.inc"
#undef TUVAK_CURL_FUNCTION
    // The order matters: curl_global_init is itself a bound pointer, called only once complete()
    // holds.
    library.loaded = system.complete() && library.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return library;
}

}  // namespace

const CurlLibrary& curl() {
    static const CurlLibrary library = load();
    return library;
}

}  // namespace tuvak::inline comm
