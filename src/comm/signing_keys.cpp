/*
 * Turns a PKCS#12 bundle into a PEM store and uses that store to sign text and to give out its
 * public key. The functions share no state: each reads its input through a memory BIO, and unique
 * pointers free the OpenSSL objects on every return. Only the private key in the store is
 * enciphered, so signing needs the store password and publicKeyPem does not.
 */
#include "comm/signing_keys.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace tuvak::inline comm {
namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// The BIO reads the caller's bytes in place without copying them, so they must outlive it.
Bio readingBio(std::string_view bytes) {
    return {BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), BIO_free_all};
}

Bio writingBio() { return {BIO_new(BIO_s_mem()), BIO_free_all}; }

// The pointer leads into the BIO's own buffer; the text is copied by length before the BIO goes.
std::string textOf(const Bio& bio) {
    char* text = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &text);
    return {text, static_cast<std::size_t>(length)};
}

/// A password handed to OpenSSL must end with a zero byte.
std::string terminated(std::string_view password) { return std::string(password); }

}  // namespace

std::optional<std::string> importPkcs12(std::string_view bundle, std::string_view password,
                                        std::string_view storePassword) {
    const Bio source = readingBio(bundle);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> parsed(d2i_PKCS12_bio(source.get(), nullptr), PKCS12_free);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    const std::string given = terminated(password);
    if (!parsed || PKCS12_parse(parsed.get(), given.c_str(), &key, &certificate, nullptr) != 1) return std::nullopt;
    // Owned straight after the parse, so that the checks below can return without a leak.
    const Key ownedKey(key, EVP_PKEY_free);
    const Certificate ownedCertificate(certificate, X509_free);
    if (!key || !certificate || storePassword.empty()) return std::nullopt;
    const Bio target = writingBio();
    std::string secret = terminated(storePassword);
    // With no callback given, OpenSSL takes the last argument as a zero-terminated pass phrase.
    if (PEM_write_bio_X509(target.get(), certificate) != 1 ||
        PEM_write_bio_PKCS8PrivateKey(target.get(), key, EVP_aes_256_cbc(), nullptr, 0, nullptr, secret.data()) != 1) {
        return std::nullopt;
    }
    return textOf(target);
}

std::optional<std::string> signWithStore(std::string_view store, std::string_view storePassword,
                                         std::string_view text) {
    const Bio source = readingBio(store);
    std::string secret = terminated(storePassword);
    // The PEM reader passes over the certificate block that stands before the key.
    const Key key(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, secret.data()), EVP_PKEY_free);
    if (!key) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t length = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1) {
        return std::nullopt;
    }
    // The first call only asked for the room needed; the second signs and sets the true length. A
    // 2048-bit RSA key gives 256 bytes.
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1) {
        return std::nullopt;
    }
    signature.resize(length);
    return signature;
}

std::optional<std::string> publicKeyPem(std::string_view store) {
    const Bio source = readingBio(store);
    const Certificate certificate(PEM_read_bio_X509(source.get(), nullptr, nullptr, nullptr), X509_free);
    // Borrowed from the certificate, which must live until the key is written; it is not freed
    // here.
    EVP_PKEY* key = certificate ? X509_get0_pubkey(certificate.get()) : nullptr;
    const Bio target = writingBio();
    if (!key || PEM_write_bio_PUBKEY(target.get(), key) != 1) return std::nullopt;
    return textOf(target);
}

}  // namespace tuvak::inline comm
