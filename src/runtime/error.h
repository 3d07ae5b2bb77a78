#pragma once

#include <string_view>

namespace tuvak::inline runtime {

/// The numbered run-time errors.
enum class Error : int {
    None = 0,
#define TUVAK_ERROR(name, number, text) name = number,
#include "runtime/error_list.inc"
#undef TUVAK_ERROR
};

constexpr int errorNumber(Error error) { return static_cast<int>(error); }

/// The system's own text of an error, in UTF-8; empty for a number that has none.
std::string_view builtInErrorTextUtf8(Error error);

}  // namespace tuvak::inline runtime
