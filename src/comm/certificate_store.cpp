/*
 * Signs and enciphers with certificates read from a folder of PEM files, and gathers those
 * certificates into one PEM text. Nothing is kept between calls: each public function reads the
 * folder again through storeFiles, so a changed file counts from the next call on. Signing and
 * enciphering choose their certificate through findIdentity, which parses each file until a name
 * matches. OpenSSL objects live in owning pointers, while the DER buffers that OpenSSL allocates
 * are copied into strings and freed by hand.
 */
#include "comm/certificate_store.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/paths.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/settings.h"

namespace tuvak::inline comm {
namespace {

constexpr std::string_view kExtension = ".pem";
constexpr int kNameLength = 256;

// The freeing function is a template argument, so the deleter holds no state and instances need no
// argument. The chain needs a lambda because sk_X509_pop_free takes a second function, the one
// that frees each element.
template <auto Free>
struct Freeing {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};

using Bio = std::unique_ptr<BIO, Freeing<BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Freeing<X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY_free>>;
using Chain =
    std::unique_ptr<STACK_OF(X509), Freeing<[](STACK_OF(X509) * chain) { sk_X509_pop_free(chain, X509_free); }>>;
using Signature = std::unique_ptr<PKCS7, Freeing<PKCS7_free>>;
using Message = std::unique_ptr<CMS_ContentInfo, Freeing<CMS_ContentInfo_free>>;

struct Identity {
    Certificate certificate;
    Key key;
    // Starts as an empty stack and not as null, so that further certificates can be pushed at
    // once.
    Chain chain{sk_X509_new_null()};
};

/// The first certificate is the signer's; the rest form its chain. Without a key only the certificate is known.
Identity readCertificates(const std::string& pem) {
    Identity identity;
    const Bio source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // The reader skips PEM blocks of other kinds, so a private key between two certificates does
    // not end the loop. Null comes at the end of the text or at a block that cannot be parsed.
    while (X509* read = PEM_read_bio_X509(source.get(), nullptr, nullptr, nullptr)) {
        if (!identity.certificate) {
            identity.certificate.reset(read);
        } else {
            // The stack takes the pointer without a reference of its own; the deleter of Chain
            // releases it later.
            sk_X509_push(identity.chain.get(), read);
        }
    }
    // The loop has used up the first source, so the key is sought from the start again and may
    // stand before or after the certificates.
    const Bio keySource(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    identity.key.reset(PEM_read_bio_PrivateKey(keySource.get(), nullptr, nullptr, nullptr));
    return identity;
}

// Needs a certificate, which findIdentity checks first. The buffer is zeroed, so a subject without
// a common name gives an empty string, and a name is cut at 255 bytes.
std::string commonName(const Identity& identity) {
    char name[kNameLength] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(identity.certificate.get()), NID_commonName, name, sizeof name);
    return name;
}

struct StoreFile {
    std::string stem;
    std::string pem;
};

/// The PEM files of the folder, in no particular order.
std::vector<StoreFile> storeFiles() {
    std::vector<StoreFile> files;
    const std::string& folder = settings().paths.certificateFolder;
    // No folder set, a path that cannot be mapped and a folder that cannot be opened all give an
    // empty list, which callers see as no certificate found.
    if (folder.empty()) return files;
    const auto native = host::nativePath(folder);
    if (!native) return files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*native, error)) {
        if (entry.path().extension() != kExtension) continue;
        if (auto pem = readWholeFile(host::nameOfNativePath(entry.path().string()))) {
            files.push_back(StoreFile{entry.path().stem().string(), std::move(*pem)});
        }
    }
    return files;
}

// Compares exactly, letter case included, with the file's stem or the subject's common name. The
// first match in the folder's order wins. When a key is needed, a file without one is passed over
// and the search goes on, so a later file of the same name can still serve.
std::optional<Identity> findIdentity(const std::string& name, bool needsKey) {
    if (name.empty()) return std::nullopt;
    for (const StoreFile& file : storeFiles()) {
        Identity identity = readCertificates(file.pem);
        if (!identity.certificate || (needsKey && !identity.key)) continue;
        if (file.stem == name || commonName(identity) == name) return identity;
    }
    return std::nullopt;
}

std::optional<std::string> derOf(const Message& message) {
    unsigned char* der = nullptr;
    // With a null output pointer OpenSSL allocates the buffer itself, hence the OPENSSL_free
    // below. A null message becomes -1, so a failed creation and a failed encoding leave by the
    // same exit.
    const int size = message ? i2d_CMS_ContentInfo(message.get(), &der) : -1;
    if (size <= 0) return std::nullopt;
    std::string result(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return result;
}

}  // namespace

std::optional<std::string> signDetached(std::string_view bytes, const std::string& certificateName) {
    const auto identity = findIdentity(certificateName, true);
    if (!identity) {
        raiseRuntimeError(Error::SigningFailed);
        return std::nullopt;
    }
    const Bio data(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    // PKCS7_BINARY keeps OpenSSL from turning line ends into CR LF, which would make the signature
    // cover other bytes than the caller's.
    const Signature signature(PKCS7_sign(identity->certificate.get(), identity->key.get(), identity->chain.get(),
                                         data.get(), PKCS7_DETACHED | PKCS7_BINARY));
    unsigned char* der = nullptr;
    const int size = signature ? i2d_PKCS7(signature.get(), &der) : -1;
    if (size <= 0) {
        raiseRuntimeError(Error::SigningFailed);
        return std::nullopt;
    }
    std::string result(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return result;
}

std::optional<std::string> signMessage(std::string_view bytes, const std::string& certificateName, SigningForm form) {
    const auto identity = findIdentity(certificateName, true);
    if (!identity) return std::nullopt;
    const Bio data(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    const unsigned flags = CMS_BINARY | (form == SigningForm::Detached ? CMS_DETACHED : 0);
    const Message message(
        CMS_sign(identity->certificate.get(), identity->key.get(), identity->chain.get(), data.get(), flags));
    return derOf(message);
}

std::optional<std::string> encryptForCertificate(std::string_view bytes, const std::string& certificateName) {
    const auto identity = findIdentity(certificateName, false);
    if (!identity) return std::nullopt;
    const Chain recipients(sk_X509_new_null());
    // Both the identity and the recipients' stack free this certificate when they go. The extra
    // reference gives each its own to release; without it the object would be freed twice.
    X509_up_ref(identity->certificate.get());
    sk_X509_push(recipients.get(), identity->certificate.get());
    const Bio data(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    const Message message(CMS_encrypt(recipients.get(), data.get(), EVP_aes_256_cbc(), CMS_BINARY));
    return derOf(message);
}

std::string trustedCertificatesPem() {
    std::string certificates;
    for (const StoreFile& file : storeFiles()) {
        const Bio source(BIO_new_mem_buf(file.pem.data(), static_cast<int>(file.pem.size())));
        while (X509* read = PEM_read_bio_X509(source.get(), nullptr, nullptr, nullptr)) {
            // Parsing and writing anew lets only certificates through: private keys and any text
            // around the blocks stay out of the result.
            const Certificate certificate(read);
            const Bio target(BIO_new(BIO_s_mem()));
            PEM_write_bio_X509(target.get(), certificate.get());
            char* text = nullptr;
            // The pointer leads into the memory of the target and has no closing zero, so the text
            // is appended by length while the target still lives.
            const long length = BIO_get_mem_data(target.get(), &text);
            certificates.append(text, static_cast<std::size_t>(length));
        }
    }
    return certificates;
}

}  // namespace tuvak::inline comm
