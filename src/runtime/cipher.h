#pragma once

// The cipher of protected tables and programs. Each byte depends only on the key and on its offset in the file, so any
// range can be worked on alone. It keeps the curious out and no more.

#include <cstdint>
#include <span>
#include <string_view>

namespace tuvak::inline runtime {

enum class CipherMode { Encipher, Decipher };

/// `position` is the file offset of the first byte; `key` is the file's key word plus its access code. A salt is
/// added to every entry of the substitution table.
void cipherBytes(std::span<char> bytes, std::uint64_t position, std::uint16_t key, CipherMode mode,
                 std::uint8_t salt = 0);

/// The access code of a password of four characters (a shorter one is padded with blanks). Never 0, and never the code
/// that is open to all.
std::uint16_t cipherKeyFromText(std::string_view password, std::uint16_t openToAllCode);

/// The key of a file scrambled with a password of any length; blanks at its end do not count.
std::uint16_t scrambleKeyHash(std::string_view password);

constexpr std::uint8_t rotateNibbles(std::uint8_t byte) { return static_cast<std::uint8_t>(byte << 4 | byte >> 4); }

}  // namespace tuvak::inline runtime
