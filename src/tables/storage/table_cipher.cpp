#include "tables/storage/table_cipher.h"

#include <algorithm>
#include <random>

#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"

namespace tuvak::inline tables {
namespace {

/// A listed name without a directory stands for that table anywhere. Its indexes and its journal are secret with it.
[[nodiscard]] bool isSecret(std::string_view fileName, const TableSettings& tables) {
    const auto stem = [](std::string_view name) { return withExtension(resolveFilePath(name), "rda"); };
    return std::ranges::any_of(tables.secretNames, [&](const std::string& listed) {
        const PathParts parts = pathSplitName(listed);
        const bool anywhere = parts.drive.empty() && parts.directory.empty();
        return anywhere ? equalsNoCase(parts.name, pathSplitName(fileName).name)
                        : equalsNoCase(stem(listed), stem(fileName));
    });
}

std::uint16_t accessCodeOf(std::string_view fileName, const Settings& current) {
    const FileSettings& files = current.files;
    return files.readingAccessCode != 0 && isSecret(fileName, current.tables) ? files.readingAccessCode
                                                                              : files.accessCode;
}

}  // namespace

CipherChoice chooseCipher(std::string_view fileName) {
    const Settings& current = settings();
    const std::uint16_t accessCode = accessCodeOf(fileName, current);
    if (accessCode == 0) return {};
    std::random_device source;
    return {accessCode == current.files.openToAllCode ? TableCipher::OpenToAll : TableCipher::UserCode,
            std::uniform_int_distribution<std::uint16_t>(1)(source)};
}

bool applyCipher(TableFile& file, CipherChoice choice) {
    if (choice.cipher == TableCipher::None) return true;
    const Settings& current = settings();
    const std::uint16_t accessCode =
        choice.cipher == TableCipher::UserCode ? accessCodeOf(file.name(), current) : current.files.openToAllCode;
    if (accessCode == 0) return file.fail(Error::AccessDenied);
    file.setCipher(choice.keyWord, accessCode);
    return true;
}

}  // namespace tuvak::inline tables
