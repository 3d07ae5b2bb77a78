#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Outside programs and the settings of the machine.
namespace tuvak::inline runtime {

enum class ShellMode {
    Interpreter,  ///< through the command interpreter; waits
    Direct,       ///< the first word is the program, tried once more with ".bat" appended; waits
    Background,   ///< like `Direct`, without waiting
};

/// Runs a command and gives its exit code, or the number of the system error (2: no such program).
int runShellCommand(std::string_view command, ShellMode mode = ShellMode::Interpreter);

/// The words of a command line, which blanks separate except within double quotes.
std::vector<std::string> splitCommandWords(std::string_view command);

/// Reads "ROOT/key/key" followed by "=name" (a value), "!" (the subkeys) or "#" (the names of the values).
/// None after error 416, 417 or 418.
[[nodiscard]] std::optional<std::string> readRegistryTree(std::string_view path);

}  // namespace tuvak::inline runtime
