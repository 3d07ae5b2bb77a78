#pragma once

// The certificates with which the system signs: PEM files in the folder that the setting names, each holding a
// certificate, its private key and any certificates of its chain. A certificate is found by its file's name (without
// ".pem") or by the common name of its subject. No key is built in.

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline comm {

/// A detached PKCS#7 signature in DER over the bytes, with the certificate included. Nothing after an error, which
/// has been raised: no such certificate, a file without its key, or a failure of the signing.
[[nodiscard]] std::optional<std::string> signDetached(std::string_view bytes, const std::string& certificateName);

/// Whether a signed message carries its content or stands beside it.
enum class SigningForm { Attached, Detached };

/// A CMS signed message in DER (SHA-256, the certificate included). Nothing when no certificate with its key has
/// the name, or the signing fails; nothing is raised.
[[nodiscard]] std::optional<std::string> signMessage(std::string_view bytes, const std::string& certificateName,
                                                     SigningForm form);

/// A CMS enveloped message in DER (AES-256-CBC) for the holder of the named certificate, whose key need not be there.
[[nodiscard]] std::optional<std::string> encryptForCertificate(std::string_view bytes,
                                                               const std::string& certificateName);

/// Every certificate of the folder's files, as PEM: the authorities that a server's certificate may be checked by.
std::string trustedCertificatesPem();

}  // namespace tuvak::inline comm
