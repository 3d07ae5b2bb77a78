#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"

/// Child processes. They start in the current directory and share our standard streams.
namespace tuvak::host {

enum class Wait { ForExit, No };

/// Runs a command line through /bin/sh. Gives its exit code (128 + n when signal n ended it), or 0 without waiting.
Result<int> runShell(std::string_view command, Wait wait = Wait::ForExit);

/// Runs a program without a shell. `arguments[0]` is a file name or is looked up along PATH; `NoFile` when missing.
Result<int> runProgram(const std::vector<std::string>& arguments, Wait wait = Wait::ForExit);

/// Hands a file or a web address to the desktop, or starts it when it is a program. Does not wait.
Status openDocument(std::string_view nameOrAddress, const std::vector<std::string>& arguments = {});

}  // namespace tuvak::host
