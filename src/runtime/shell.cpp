#include "runtime/shell.h"

#include <vector>

#include "host/process.h"
#include "host/registry.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/page_cache.h"
#include "runtime/letters.h"

namespace tuvak::inline runtime {
namespace {

host::Result<int> runDirectly(std::string_view command, host::Wait wait) {
    std::vector<std::string> words = splitCommandWords(toUtf8(command));
    auto result = host::runProgram(words, wait);
    if (result.status() != host::Status::NoFile || words.empty()) return result;
    words[0] += ".bat";
    return host::runProgram(words, wait);
}

std::nullopt_t failRegistry(Error error) {
    handleRuntimeErrorAfterCleanup(error);
    return std::nullopt;
}

void appendListed(std::string& list, std::string_view name) {
    list.append(list.empty() ? "" : ";").append(fromUtf8(name));
}

}  // namespace

std::vector<std::string> splitCommandWords(std::string_view command) {
    std::vector<std::string> words;
    bool quoted = false;
    bool inWord = false;
    for (const char c : command) {
        if (c == ' ' && !quoted) {
            inWord = false;
            continue;
        }
        if (!std::exchange(inWord, true)) words.emplace_back();
        if (c == '"') {
            quoted = !quoted;
        } else {
            words.back() += c;
        }
    }
    return words;
}

int runShellCommand(std::string_view command, ShellMode mode) {
    if (command.size() == 1 && static_cast<signed char>(command[0]) < 0) return 0;
    const auto result = mode == ShellMode::Interpreter
                            ? host::runShell(toUtf8(command))
                            : runDirectly(command, mode == ShellMode::Direct ? host::Wait::ForExit : host::Wait::No);
    recheckAllCaches();
    return result ? *result : static_cast<int>(result.status());
}

std::optional<std::string> readRegistryTree(std::string_view path) {
    std::string_view keyPath = path.substr(0, path.find_first_of("=#!"));
    const std::string_view request = path.substr(keyPath.size());
    if (keyPath.ends_with('/')) keyPath.remove_suffix(1);
    if (!host::findRegistryKey(toUtf8(keyPath.substr(0, keyPath.find('/')))))
        return failRegistry(Error::BadRegistryRoot);
    const auto key = host::findRegistryKey(toUtf8(keyPath));
    if (!key) return failRegistry(Error::RegistryKeyMissing);

    std::string list;
    if (request.starts_with('!')) {
        for (const std::string& name : key->subkeys) appendListed(list, name);
    } else if (request.starts_with('#')) {
        for (const auto& [name, value] : key->values) appendListed(list, name);
    } else if (request.starts_with('=')) {
        for (const auto& [name, value] : key->values) {
            if (equalsNoCase(fromUtf8(name), request.substr(1))) return value;
        }
        return failRegistry(Error::RegistryValueMissing);
    }
    return list;
}

}  // namespace tuvak::inline runtime
