/*
 * Looks up the built-in text of an error in a switch generated from the error list.
 */
#include "runtime/error.h"

namespace tuvak::inline runtime {

std::string_view builtInErrorTextUtf8(Error error) {
    switch (error) {
#define TUVAK_ERROR(name, number, text) \
    case Error::name:                   \
        return text;
#include "runtime/error_list.inc"
#undef TUVAK_ERROR
        // Error::None and unlisted numbers end here.
        default: return {};
    }
}

}  // namespace tuvak::inline runtime
