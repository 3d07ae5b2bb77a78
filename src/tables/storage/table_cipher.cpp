#include "tables/storage/table_cipher.h"

#include <random>

#include "runtime/settings.h"

namespace tuvak::inline tables {

CipherChoice chooseCipher() {
    const FileSettings& files = settings().files;
    if (files.accessCode == 0) return {};
    std::random_device source;
    return {files.accessCode == files.openToAllCode ? TableCipher::OpenToAll : TableCipher::UserCode,
            std::uniform_int_distribution<std::uint16_t>(1)(source)};
}

bool applyCipher(TableFile& file, CipherChoice choice) {
    if (choice.cipher == TableCipher::None) return true;
    const FileSettings& files = settings().files;
    const std::uint16_t accessCode = choice.cipher == TableCipher::UserCode ? files.accessCode : files.openToAllCode;
    if (accessCode == 0) return file.fail(Error::AccessDenied);
    file.setCipher(choice.keyWord, accessCode);
    return true;
}

}  // namespace tuvak::inline tables
