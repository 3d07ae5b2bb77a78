#pragma once

// The signing-key store of the sales register: one PEM file holding the certificate and its private key, the key
// enciphered under the store's password (PKCS#8, AES-256 with PBKDF2), written owner-only. Sales are signed with RSA
// and SHA-256.

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline comm {

/// Reads the PKCS#12 bundle and returns the store's text. Nothing for a wrong password or damaged bundle.
[[nodiscard]] std::optional<std::string> importPkcs12(std::string_view bundle, std::string_view password,
                                                      std::string_view storePassword);

/// The RSA signature with SHA-256 of the text, with the key of the store. Nothing when the key does not open.
[[nodiscard]] std::optional<std::string> signWithStore(std::string_view store, std::string_view storePassword,
                                                       std::string_view text);

/// The public key of the store's certificate, as PEM. Nothing for a store without a certificate.
[[nodiscard]] std::optional<std::string> publicKeyPem(std::string_view store);

}  // namespace tuvak::inline comm
