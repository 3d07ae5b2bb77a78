/*
 * Computes the keys and password entries of PDF's standard security and holds the process's
 * settings for encryption and signing. The settings sit behind a lock and are handed out as
 * copies, so a later change does not reach a copy already taken. PdfEncryption derives one file
 * key from the passwords and the file identifier, and encrypt() makes a key for each object from
 * it. The macro must come before the OpenSSL headers, which mark the RC4 functions as deprecated.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "print/pdf_security.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rc4.h>

#include <mutex>

#include "print/process_state.h"

namespace tuvak::inline print {
namespace {

constexpr std::size_t kPaddedSize = 32;
constexpr std::size_t kFileKeySize = 5;
// The 5 further bytes are those that encrypt() appends: three of object number and two of
// generation.
constexpr std::size_t kObjectKeySize = kFileKeySize + 5;
constexpr unsigned char kPadding[kPaddedSize] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                 0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Gives exactly 32 bytes: "abc" is followed by the first 29 bytes of kPadding, an empty password
// gives all of kPadding, and a longer one is cut off.
std::string padded(std::string_view password) {
    std::string result(password.substr(0, kPaddedSize));
    result.append(reinterpret_cast<const char*>(kPadding), kPaddedSize - result.size());
    return result;
}

std::string md5(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    return {reinterpret_cast<const char*>(digest), size};
}

std::string rc4(std::string_view key, std::string_view data) {
    RC4_KEY state;
    RC4_set_key(&state, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
    std::string result(data.size(), '\0');
    RC4(&state, data.size(), reinterpret_cast<const unsigned char*>(data.data()),
        reinterpret_cast<unsigned char*>(result.data()));
    return result;
}

// Lowest byte first: 0x1234 in three bytes gives 34 12 00.
std::string littleEndian(std::uint32_t value, int bytes) {
    std::string result;
    for (int i = 0; i < bytes; ++i) result += static_cast<char>(value >> (8 * i) & 0xFF);
    return result;
}

}  // namespace

/// What the next documents are protected and signed with.
struct PdfSecurity {
    std::mutex lock;
    PdfPasswords passwords;
    PdfSignatureRequest signatureRequest;
};

PdfPasswords pdfPasswords() {
    PdfSecurity& security = printProcess().pdfSecurity.get();
    const std::lock_guard guard(security.lock);
    return security.passwords;
}

void setPdfPasswords(PdfPasswords given) {
    PdfSecurity& security = printProcess().pdfSecurity.get();
    const std::lock_guard guard(security.lock);
    security.passwords = std::move(given);
}

PdfSignatureRequest pdfSignatureRequest() {
    PdfSecurity& security = printProcess().pdfSecurity.get();
    const std::lock_guard guard(security.lock);
    return security.signatureRequest;
}

void setPdfSignatureRequest(PdfSignatureRequest request) {
    PdfSecurity& security = printProcess().pdfSecurity.get();
    const std::lock_guard guard(security.lock);
    security.signatureRequest = std::move(request);
}

PdfSigner& pdfSigner() { return printProcess().pdfSigner.get(); }

FileIdentifier newFileIdentifier() {
    FileIdentifier identifier{};
    RAND_bytes(identifier.data(), static_cast<int>(identifier.size()));
    return identifier;
}

PdfEncryption::PdfEncryption(const PdfPasswords& given, const FileIdentifier& identifier) {
    // An empty owner password would let anyone change the permissions, so it is then the user's.
    const std::string user = padded(given.user);
    const std::string owner = padded(given.owner.empty() ? given.user : given.owner);
    owner_ = rc4(md5(owner).substr(0, kFileKeySize), user);
    // The order is fixed: owner_ goes into the file key, and the file key makes user_. A reader
    // repeats these steps with the values in the file, so the inputs must match what is written
    // there.
    const std::string seed = user + owner_ + littleEndian(static_cast<std::uint32_t>(kPermissions), 4) +
                             std::string(identifier.begin(), identifier.end());
    key_ = md5(seed).substr(0, kFileKeySize);
    user_ = rc4(key_, {reinterpret_cast<const char*>(kPadding), kPaddedSize});
}

std::string PdfEncryption::encrypt(int objectNumber, std::string_view data) const {
    // The generation is 0, as in the "0 obj" of beginObject(). The zeros are added as single
    // characters, since a string literal would end at the first.
    const std::string objectKey = md5(key_ + littleEndian(static_cast<std::uint32_t>(objectNumber), 3) + '\0' + '\0');
    return rc4(objectKey.substr(0, kObjectKeySize), data);
}

// A bare carriage return would be read as a line feed, which would spoil enciphered bytes. Zero
// takes three octal digits so that a digit after it is not drawn into the code.
std::string pdfLiteralString(std::string_view bytes) {
    std::string result = "(";
    for (const char c : bytes) {
        switch (c) {
            case '\b': result += "\\b"; break;
            case '\t': result += "\\t"; break;
            case '\n': result += "\\n"; break;
            case '\f': result += "\\f"; break;
            case '\r': result += "\\r"; break;
            case '\\': result += "\\\\"; break;
            case '(': result += "\\("; break;
            case ')': result += "\\)"; break;
            case '\0': result += "\\000"; break;
            default: result += c;
        }
    }
    return result + ')';
}

}  // namespace tuvak::inline print
