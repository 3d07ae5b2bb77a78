/*
 * Copies a program given on standard input into a file in memory, so that it can be run by name
 * like any other.
 */
#include "app/standard_input_program.h"

#include "host/streams.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/shell_names.h"

namespace tuvak::inline app {

std::string takeStandardInputProgram(const std::string& name) {
    constexpr std::string_view kInMemory = "<>stdin.prg";
    if (name != "-" && name != "/dev/stdin") return name;
    std::string source;
    while (const std::optional<std::string> bytes = host::readStandardInput(-1)) source += *bytes;
    // If the file cannot be written, the given name comes back unchanged.
    if (!writeWholeFile(kInMemory, source)) return name;
    nameAsGiven(resolveFilePath(kInMemory), name);
    return std::string(kInMemory);
}

}  // namespace tuvak::inline app
