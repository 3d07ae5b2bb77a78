#include "runtime/files/shell_names.h"

#include <map>
#include <mutex>

#include "host/paths.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/process_state.h"

namespace tuvak::inline runtime {
struct ShellNames {
    std::mutex mutex;
    std::string folder;  ///< the system path, with a final slash
    std::map<std::string, std::string, std::less<>> given;
};

namespace {

ShellNames& shellNames() { return runtimeProcess().shellNames.get(); }

std::string systemPath(std::string_view name) {
    if (isVirtualFileName(name)) return std::string(name);
    const auto path = host::nativePath(toHostName(name));
    return path ? fromUtf8(*path) : std::string(name);
}

/// The length of the folder part of a name as it was written, with its final separator.
std::size_t folderLength(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

void noteShellFolder() {
    ShellNames& names = shellNames();
    const std::lock_guard lock(names.mutex);
    names.folder = systemPath(host::currentDirectory());
    if (!names.folder.ends_with('/')) names.folder += '/';
}

void nameAsGiven(std::string_view fullName, std::string_view given) {
    std::string shown(given);
    if (!isVirtualFileName(fullName)) {
        // The folder as it was written, and the name as it was found.
        shown = std::string(given.substr(0, folderLength(given)));
        shown += fullName.substr(folderLength(fullName));
        if (resolveFilePath(shown) != fullName) return;
    }
    ShellNames& names = shellNames();
    const std::lock_guard lock(names.mutex);
    // The first to name a file wins: the program read from standard input is named before it is loaded.
    names.given.try_emplace(resolveFilePath(fullName), std::move(shown));
}

std::string shellName(std::string_view name) {
    ShellNames& names = shellNames();
    {
        const std::lock_guard lock(names.mutex);
        const auto known = names.given.find(resolveFilePath(name));
        if (known != names.given.end()) return known->second;
    }
    std::string path = systemPath(name);
    const std::lock_guard lock(names.mutex);
    if (!names.folder.empty() && path.starts_with(names.folder) && path.size() > names.folder.size())
        path.erase(0, names.folder.size());
    return path;
}

std::string shellFolderName(std::string_view name) { return systemPath(name); }

}  // namespace tuvak::inline runtime
