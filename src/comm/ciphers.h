#pragma once

// Digests and the enciphering of files with a key of our own.
//
// A key file is 40 bytes: "TVKEY1", a byte for how the key was made (1 at random, 2 from a password), a zero byte,
// and the 32 bytes of an AES-256 key. A key from a password is PBKDF2 with HMAC-SHA-256 over 200,000 rounds, salted
// by the two texts joined with a zero byte. An enciphered file is "TVENC1", a 12-byte nonce, the AES-256-GCM cipher
// text and its 16-byte tag, so a wrong key or a changed byte is found out. Key files are written owner-only.

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline comm {

/// The raw digest by the algorithm's name: "md5", "sha1", "sha256" or "sha512", in any case. Nothing for another name.
[[nodiscard]] std::optional<std::string> hashByName(std::string_view algorithm, std::string_view bytes);

/// A key file's bytes with a fresh random key.
std::string generateSessionKey();

/// A key file's bytes with a key derived from the password and the two salting texts.
std::string deriveKeyFromPassword(std::string_view password, std::string_view first, std::string_view second);

/// Nothing for bytes that are no key file.
[[nodiscard]] std::optional<std::string> encryptWithKeyBlob(std::string_view bytes, std::string_view keyFile);

/// Nothing for a wrong key, a damaged cipher text, or bytes that are no key file.
[[nodiscard]] std::optional<std::string> decryptWithKeyBlob(std::string_view bytes, std::string_view keyFile);

}  // namespace tuvak::inline comm
