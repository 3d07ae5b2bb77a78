#pragma once

#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// How a table is enciphered.
struct CipherChoice {
    TableCipher cipher = TableCipher::None;
    std::uint16_t keyWord = 0;
};

// A table goes by the active access code. One that `.secret` has named goes by the remembered code, active or not.

/// For a table that is created now, with a fresh key word.
CipherChoice chooseCipher(std::string_view fileName);

/// Sets the file's cipher. False after file error 197 when it needs an access code and none is set.
[[nodiscard]] bool applyCipher(TableFile& file, CipherChoice choice);

}  // namespace tuvak::inline tables
