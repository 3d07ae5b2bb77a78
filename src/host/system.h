#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What the machine and the surroundings of the process have to tell.
namespace tuvak::host {

/// The variable of that name; failing that, one whose name differs only in case.
[[nodiscard]] std::optional<std::string> environmentVariable(std::string_view name);
/// Sets a variable for this process and its children; an empty value removes it.
void setEnvironmentVariable(std::string_view name, std::string_view value);

std::string userName();
std::string computerName();

struct SystemVersion {
    std::string name;
    std::string release;
    int bits = 0;
};
SystemVersion systemVersion();

// These directories are full names as programs see them (host/paths.h); only a root ends in a backslash.

/// Where the executable lies, and beside it the files that come with it.
std::string programDirectory();
/// Full name of the running executable.
std::string programFile();
std::string temporaryDirectory();

std::uint64_t freePhysicalMemory();

}  // namespace tuvak::host
