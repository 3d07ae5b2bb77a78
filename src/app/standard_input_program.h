#pragma once

#include <string>

namespace tuvak::inline app {

/// When the program's name is "-" or "/dev/stdin", reads the program from standard input into a file in memory and
/// answers that file's name, which reports then call by the name given. Any other name comes back as it is.
std::string takeStandardInputProgram(const std::string& name);

}  // namespace tuvak::inline app
