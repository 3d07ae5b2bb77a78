#pragma once

// The standard security of PDF documents (40-bit RC4, revision 2), and the request for a signature. Both are set by
// statements for the whole process and stay until they are changed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline print {

struct PdfPasswords {
    std::string owner;
    std::string user;

    [[nodiscard]] bool encrypts() const { return !owner.empty() || !user.empty(); }
};

struct PdfSignatureRequest {
    int size = 0;  ///< bytes reserved for the signature; 0: no signature field
    bool on = false;
    std::string certificate;

    [[nodiscard]] bool wanted() const { return size > 0 && on; }
};

PdfPasswords pdfPasswords();
void setPdfPasswords(PdfPasswords passwords);
PdfSignatureRequest pdfSignatureRequest();
void setPdfSignatureRequest(PdfSignatureRequest request);

/// Signs the bytes of a document with the named certificate: the detached signature in DER, or nothing after an
/// error that it has raised. Set by whoever holds the certificates; unset, a signed document cannot be finished.
using PdfSigner =
    std::function<std::optional<std::string>(std::string_view signedBytes, const std::string& certificate)>;
PdfSigner& pdfSigner();

using FileIdentifier = std::array<std::uint8_t, 16>;
FileIdentifier newFileIdentifier();

/// The keys of one document.
class PdfEncryption {
public:
    PdfEncryption(const PdfPasswords& passwords, const FileIdentifier& identifier);

    static constexpr std::int32_t kPermissions = -4;

    const std::string& ownerValue() const { return owner_; }
    const std::string& userValue() const { return user_; }
    /// Data of an object, enciphered under that object's key.
    std::string encrypt(int objectNumber, std::string_view data) const;

private:
    std::string key_;
    std::string owner_;
    std::string user_;
};

/// A PDF literal string with the escapes that enciphered bytes need, brackets included.
std::string pdfLiteralString(std::string_view bytes);

}  // namespace tuvak::inline print
