#include "host/registry.h"

#include <algorithm>

#include "host/paths.h"

namespace tuvak::host {
namespace {

using namespace std::string_view_literals;

struct Entry {
    std::string_view key;
    std::string_view name = {};
    std::string_view value = {};
};

constexpr Entry kEntries[] = {
    {"HKEY_CLASSES_ROOT"},
    {"HKEY_CURRENT_CONFIG"},
    {"HKEY_CURRENT_USER"},
    {"HKEY_USERS"},
    // A 32-bit 1: files have no short names.
    {"HKEY_LOCAL_MACHINE/System/CurrentControlSet/Control/FileSystem", "NtfsDisable8dot3NameCreation", "\1\0\0\0"sv},
};

}  // namespace

std::optional<RegistryKey> findRegistryKey(std::string_view path) {
    const std::string wanted = foldCase(path);
    std::optional<RegistryKey> found;
    for (const Entry& entry : kEntries) {
        const std::string key = foldCase(entry.key);
        if (key != wanted && !key.starts_with(wanted + '/')) continue;
        if (!found) found.emplace();
        if (key == wanted) {
            if (!entry.name.empty()) found->values.emplace_back(entry.name, entry.value);
            continue;
        }
        const std::string_view below = entry.key.substr(wanted.size() + 1);
        const std::string subkey(below.substr(0, below.find('/')));
        if (std::ranges::count(found->subkeys, subkey) == 0) found->subkeys.push_back(subkey);
    }
    return found;
}

}  // namespace tuvak::host
