#pragma once

// The type checks of the library's header are macros that stand in the way of calling its functions through pointers.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace tuvak::inline comm {

/// The transfer library is loaded when a transfer first needs it. With its own dependencies it comes to some forty
/// libraries, and loading those at every start would cost more than most runs take.
struct CurlLibrary {
    bool loaded = false;  ///< without it no function may be called
#define TUVAK_CURL_FUNCTION(name) decltype(&::name) name = nullptr;
#include "comm/curl_functions.inc"
#undef TUVAK_CURL_FUNCTION
};

/// Loads the library on the first call, and sets it up once.
const CurlLibrary& curl();

}  // namespace tuvak::inline comm
