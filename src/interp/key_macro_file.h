#pragma once

#include <string_view>

namespace tuvak::inline interp {

/// Replaces the key assignments by those of a keyboard file on the search path. Each line holds a key, a blank and the
/// keys that it is to type; a key is a character, or its code between "<" and ">".
/// False if there is no such file, which is not reported, or after the error of a bad line; nothing has changed then.
[[nodiscard]] bool loadKeyMacroFile(std::string_view name);

}  // namespace tuvak::inline interp
