/*
 * Computes digests and enciphers bytes with AES-256-GCM under keys wrapped in a small file format.
 * Both ways of making a key end in keyFile, and both cipher directions begin with keyOf, which
 * unwraps the key or refuses the bytes. gcmContext then prepares the cipher for either direction.
 * Encryption lays out magic, nonce, cipher text and tag in one string, and decryption finds them
 * again by the same fixed lengths, so the constants must change together and older files would
 * then no longer open.
 */
#include "comm/ciphers.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>

#include "runtime/letters.h"

namespace tuvak::inline comm {
namespace {

constexpr std::string_view kKeyMagic = "TVKEY1";
constexpr std::string_view kCipherMagic = "TVENC1";
constexpr char kRandomKey = 1;
constexpr char kPasswordKey = 2;
constexpr std::size_t kKeyLength = 32;
// 6 bytes of magic, 2 for the kind and the zero byte, and 32 of key make 40.
constexpr std::size_t kKeyFileLength = kKeyMagic.size() + 2 + kKeyLength;
constexpr std::size_t kNonceLength = 12;
constexpr std::size_t kTagLength = 16;
constexpr int kDerivationRounds = 200'000;

using Key = std::array<unsigned char, kKeyLength>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* bytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

std::string keyFile(char kind, const Key& key) {
    std::string file(kKeyMagic);
    file += kind;
    file += '\0';
    file.append(reinterpret_cast<const char*>(key.data()), key.size());
    return file;
}

// Checks the length and the magic only. The kind byte is not looked at, so random and derived keys
// work alike.
std::optional<Key> keyOf(std::string_view file) {
    if (file.size() != kKeyFileLength || !file.starts_with(kKeyMagic)) return std::nullopt;
    Key key;
    std::copy_n(bytesOf(file.substr(kKeyFileLength - kKeyLength)), kKeyLength, key.begin());
    return key;
}

// Null stands for any failure, and both callers test it before use. No nonce length is set because
// 12 bytes is the default of GCM in OpenSSL.
CipherContext gcmContext(const Key& key, const unsigned char* nonce, bool encrypting) {
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce, encrypting) != 1) {
        context.reset();
    }
    return context;
}

}  // namespace

std::optional<std::string> hashByName(std::string_view algorithm, std::string_view bytes) {
    const std::string name = toLowerCz(algorithm);
    const EVP_MD* digest = name == "md5"      ? EVP_md5()
                           : name == "sha1"   ? EVP_sha1()
                           : name == "sha256" ? EVP_sha256()
                           : name == "sha512" ? EVP_sha512()
                                              : nullptr;
    if (!digest) return std::nullopt;
    // Sized by the digest before the call that writes into it: 16 bytes for MD5, 64 for SHA-512.
    std::string result(static_cast<std::size_t>(EVP_MD_get_size(digest)), '\0');
    unsigned length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), bytesOf(result), &length, digest, nullptr) != 1) return std::nullopt;
    return result;
}

std::string generateSessionKey() {
    Key key;
    // Without random bytes there is no key: the result is empty, and keyOf refuses it for its
    // length.
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return {};
    return keyFile(kRandomKey, key);
}

std::string deriveKeyFromPassword(std::string_view password, std::string_view first, std::string_view second) {
    std::string salt(first);
    // The zero byte keeps the border between the texts: "ab" with "c" and "a" with "bc" would
    // otherwise give the same salt.
    salt += '\0';
    salt += second;
    Key key;
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), kDerivationRounds, EVP_sha256(), static_cast<int>(key.size()),
                          key.data()) != 1) {
        return {};
    }
    return keyFile(kPasswordKey, key);
}

std::optional<std::string> encryptWithKeyBlob(std::string_view bytes, std::string_view keyFile) {
    const auto key = keyOf(keyFile);
    if (!key) return std::nullopt;
    std::string result(kCipherMagic);
    // The full size is set before any pointer is taken, since a later growth could move the string
    // and leave nonce and out dangling. For 100 bytes it is 6 + 12 + 100 + 16 = 134.
    result.resize(kCipherMagic.size() + kNonceLength + bytes.size() + kTagLength);
    unsigned char* nonce = bytesOf(result) + kCipherMagic.size();
    if (RAND_bytes(nonce, static_cast<int>(kNonceLength)) != 1) return std::nullopt;
    const CipherContext context = gcmContext(*key, nonce, true);
    unsigned char* out = nonce + kNonceLength;
    int length = 0;
    int last = 0;
    if (!context ||
        EVP_EncryptUpdate(context.get(), out, &length, bytesOf(bytes), static_cast<int>(bytes.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, out + bytes.size()) != 1) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> decryptWithKeyBlob(std::string_view bytes, std::string_view keyFile) {
    const auto key = keyOf(keyFile);
    constexpr std::size_t kFrame = kCipherMagic.size() + kNonceLength + kTagLength;
    // The length check must come before the subtraction below, which would wrap for fewer than 34
    // bytes. Exactly 34 is the enciphered form of an empty text.
    if (!key || bytes.size() < kFrame || !bytes.starts_with(kCipherMagic)) return std::nullopt;
    const unsigned char* nonce = bytesOf(bytes) + kCipherMagic.size();
    const std::size_t size = bytes.size() - kFrame;
    std::string tag(bytes.substr(bytes.size() - kTagLength));
    const CipherContext context = gcmContext(*key, nonce, false);
    std::string result(size, '\0');
    int length = 0;
    int last = 0;
    if (!context ||
        EVP_DecryptUpdate(context.get(), bytesOf(result), &length, nonce + kNonceLength, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(result) + length, &last) != 1) {
        return std::nullopt;
    }
    return result;
}

}  // namespace tuvak::inline comm
