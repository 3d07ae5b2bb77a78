#include "host/system.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/paths.h"
#include "host/posix.h"

namespace tuvak::host {
namespace {

/// The program's file does not move while it runs.
const std::string& executablePath() {
    static const std::string path = realPath("/proc/self/exe");
    return path;
}

std::string directoryFromEnvironment(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    return nameOfNativePath(value && *value ? value : fallback);
}

}  // namespace

std::optional<std::string> environmentVariable(std::string_view name) {
    if (const char* value = std::getenv(std::string(name).c_str())) return value;
    const std::string prefix = foldCase(name) + '=';
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view definition = *entry;
        // Folding keeps the length, so only a definition with its "=" in the same place can match.
        if (definition.size() < prefix.size() || definition[prefix.size() - 1] != '=') continue;
        if (foldCase(definition.substr(0, prefix.size())) == prefix)
            return std::string(definition.substr(prefix.size()));
    }
    return std::nullopt;
}

void setEnvironmentVariable(std::string_view name, std::string_view value) {
    if (value.empty()) {
        ::unsetenv(std::string(name).c_str());
    } else {
        ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
    }
}

std::string userName() {
    passwd entry;
    passwd* found = nullptr;
    char texts[4096];
    if (::getpwuid_r(::geteuid(), &entry, texts, sizeof texts, &found) == 0 && found) return found->pw_name;
    return environmentVariable("USER").value_or("");
}

std::string computerName() {
    utsname names{};
    ::uname(&names);
    const std::string_view name = names.nodename;
    return std::string(name.substr(0, name.find('.')));
}

SystemVersion systemVersion() {
    utsname names{};
    ::uname(&names);
    return {names.sysname, names.release, sizeof(void*) * CHAR_BIT};
}

std::string programDirectory() { return nameOfNativePath(parentPath(executablePath())); }
std::string programFile() { return nameOfNativePath(executablePath()); }
std::string temporaryDirectory() { return directoryFromEnvironment("TMPDIR", "/tmp"); }

std::uint64_t freePhysicalMemory() {
    return static_cast<std::uint64_t>(::sysconf(_SC_AVPHYS_PAGES)) *
           static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace tuvak::host
