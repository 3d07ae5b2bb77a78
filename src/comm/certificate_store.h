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
std::optional<std::string> signDetached(std::string_view bytes, const std::string& certificateName);

}  // namespace tuvak::inline comm
