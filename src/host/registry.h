#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The tree of machine settings that programs can read: a small fixed table.
namespace tuvak::host {

struct RegistryKey {
    std::vector<std::string> subkeys;
    std::vector<std::pair<std::string, std::string>> values;  ///< name and stored bytes
};

/// Looks up "ROOT/key/key" without regard to case. Each of the five roots exists.
[[nodiscard]] std::optional<RegistryKey> findRegistryKey(std::string_view path);

}  // namespace tuvak::host
