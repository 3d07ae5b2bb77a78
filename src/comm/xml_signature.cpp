/*
 * Checks the XML signature of a text in steps that each need the one before: parse, find the
 * signature, compare the digests of the referenced parts, put SignedInfo into canonical form, find
 * the signer's certificate, check it against the authorities, and last check the signature value
 * with its key. The first step that fails decides the result. The functions of libxml2 are reached
 * through one table filled at run time, so `verifyXmlSignature` tests `loaded` before it calls any
 * of them. The helpers pass bare node pointers into the parsed document, which
 * `verifyXmlSignature` owns and which must outlive them.
 */
#include "comm/xml_signature.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/certificate_store.h"
#include "host/system_library.h"
#include "runtime/byte_encodings.h"

namespace tuvak::inline comm {
namespace {

// Compared with the whole namespace of an element, so a "Signature" of another vocabulary is
// passed over.
constexpr std::string_view kSignatureNamespace = "http://www.w3.org/2000/09/xmldsig#";
// This address and the inclusive one are matched as beginnings, because the variant that keeps
// comments adds "WithComments" or "#WithComments" to them.
constexpr std::string_view kExclusive = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr std::string_view kInclusive = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
// Compared whole. As a transform it removes the signature from the signed part instead of naming a
// canonical form.
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// clang-format off
#define TUVAK_XML_FUNCTIONS(F) \
    F(xmlReadMemory) \
    F(xmlFreeDoc) \
    F(xmlDocGetRootElement) \
    F(xmlGetProp) \
    F(xmlNodeGetContent) \
    F(xmlOutputBufferCreateIO) \
    F(xmlOutputBufferClose) \
    F(xmlC14NExecute)
// clang-format on

/// The XML library is loaded when a signature is first checked, for it brings large libraries of its own along.
struct XmlLibrary {
    bool loaded = false;  ///< without it no function may be called
// The type comes from the library's own header, so calls are checked by the compiler, while
// `decltype` leaves no reference for the linker.
#define TUVAK_XML_MEMBER(name) decltype(&::name) name = nullptr;
    TUVAK_XML_FUNCTIONS(TUVAK_XML_MEMBER)
#undef TUVAK_XML_MEMBER
    /// Where the library keeps the function that frees what it has handed out.
    xmlFreeFunc* freeFunction = nullptr;

    // "xmlFree" is a variable that holds a function pointer, hence the extra step through
    // `*freeFunction`. Texts that the library hands out must go back through it.
    void free(void* memory) const { (*freeFunction)(memory); }
};

XmlLibrary loadXml() {
    host::SystemLibrary system("libxml2.so.2");
    XmlLibrary library;
#define TUVAK_XML_BIND(name) system.bind(library.name, #name);
    TUVAK_XML_FUNCTIONS(TUVAK_XML_BIND)
#undef TUVAK_XML_BIND
    system.bind(library.freeFunction, "xmlFree");
    // Asked after the last bind, so that the answer covers the whole table and `xmlFree` too.
    library.loaded = system.complete();
    return library;
}

const XmlLibrary& xml() {
    // Loaded once, at the first call. A load that failed is kept as well and not tried again.
    static const XmlLibrary library = loadXml();
    return library;
}

// The deleter type of `Document` must be known at compile time, but the library's function is
// known only at run time; this wrapper joins the two.
void freeDocument(xmlDoc* document) { xml().xmlFreeDoc(document); }

using Document = std::unique_ptr<xmlDoc, decltype(&freeDocument)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// A null text becomes an empty view. The view points into the library's memory, so it must be
// copied before that memory is freed.
std::string_view textOf(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The local name without its prefix: a "ds:Signature" with a declared prefix gives "Signature".
std::string_view nameOf(const xmlNode* node) { return textOf(node->name); }

// A missing attribute and an empty one both give an empty text, so a reference without URI is
// handled like one with URI="".
std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xml().xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text(textOf(value));
    xml().free(value);
    return text;
}

std::string contentOf(const xmlNode* node) {
    xmlChar* content = xml().xmlNodeGetContent(node);
    std::string text(textOf(content));
    xml().free(content);
    return text;
}

/// Base64 of an element, whose lines may be broken and indented.
std::string decodedContent(const xmlNode* node) {
    std::string text = contentOf(node);
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return base64Decode(text);
}

// Elements only, so the blanks and comments between them don't count. A null node has no children,
// which lets callers chain lookups without testing each step.
std::vector<const xmlNode*> children(const xmlNode* node) {
    std::vector<const xmlNode*> found;
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) found.push_back(child);
    }
    return found;
}

// Looks at direct children only, and gives null for a null node as well as for a missing name.
const xmlNode* child(const xmlNode* node, std::string_view name) {
    for (const xmlNode* found : children(node)) {
        if (nameOf(found) == name) return found;
    }
    return nullptr;
}

/// The first element, in document order, that the test accepts.
template <typename Test>
const xmlNode* findElement(const xmlNode* node, const Test& test) {
    // Covers the given node, the siblings after it and all that lies below them. To search just
    // inside an element, pass its `children`, as `signerOf` does.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (test(node)) return node;
        if (const xmlNode* inner = findElement(node->children, test)) return inner;
    }
    return nullptr;
}

/// An element is named by any attribute called Id, of whichever namespace.
const xmlNode* elementById(const xmlDoc* document, std::string_view id) {
    // When several elements carry the same id, the first in document order is taken.
    return findElement(xml().xmlDocGetRootElement(document), [&](const xmlNode* node) {
        for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
            const std::string_view name = textOf(attr->name);
            // An attribute begins with the same fields as a node, so the library reads its value
            // through the cast pointer.
            if ((name == "Id" || name == "ID" || name == "id") &&
                contentOf(reinterpret_cast<const xmlNode*>(attr)) == id)
                return true;
        }
        return false;
    });
}

// A node counts as inside itself, so the root of a selection is written and the element left out
// disappears with its content.
bool inside(const xmlNode* node, const xmlNode* ancestor) {
    for (; node; node = node->parent) {
        if (node == ancestor) return true;
    }
    return false;
}

/// What canonical form a part is written in: the subtree of `root` without the subtree of `left out`.
struct Selection {
    // Null selects the whole document.
    const xmlNode* root;
    const xmlNode* leftOut;
};

// The library asks this for the nodes it is about to write; 1 lets a node into the canonical form,
// 0 keeps it out.
int isVisible(void* data, xmlNodePtr node, xmlNodePtr parent) {
    const auto& selection = *static_cast<const Selection*>(data);
    // A namespace declaration is a different struct without a parent to follow, so it is judged by
    // its element, as attributes are.
    const xmlNode* place = node && node->type != XML_NAMESPACE_DECL && node->type != XML_ATTRIBUTE_NODE ? node : parent;
    // The document node lies above any selected root, so the test below would turn it away.
    if (node && node->type == XML_DOCUMENT_NODE) return 1;
    if (selection.root && !inside(place, selection.root)) return 0;
    // Leaving out wins over selecting: with a root that contains the signature, everything in the
    // root is written except the signature.
    return selection.leftOut && inside(place, selection.leftOut) ? 0 : 1;
}

// Must return the number of bytes taken, since the library reads a negative result as a failed
// write.
int appendOutput(void* target, const char* bytes, int length) {
    static_cast<std::string*>(target)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

// Gives the bytes that a digest or signature is computed over, or nothing for an unknown algorithm
// or a failed run. Without a method the inclusive form is used.
std::optional<std::string> canonical(xmlDoc* document, Selection selection, const xmlNode* method) {
    const std::string algorithm = method ? attribute(method, "Algorithm") : std::string(kInclusive);
    const bool exclusive = algorithm.starts_with(kExclusive);
    if (!exclusive && !algorithm.starts_with(kInclusive)) return std::nullopt;
    // The prefixes that the exclusive form keeps as the inclusive one would.
    std::vector<std::string> prefixes;
    if (const xmlNode* list = method ? child(method, "InclusiveNamespaces") : nullptr) {
        std::string all = attribute(list, "PrefixList");
        // Splits at blanks and skips empty pieces. For "ds  xs" the ranges are 0 to 2, the empty 3
        // to 3, and 4 to 6, which leaves "ds" and "xs".
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = std::min(all.find(' ', start), all.size());
            if (end > start) prefixes.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    // Filled only after `prefixes` is complete, for a growing vector moves its strings and would
    // leave these pointers dangling. The library expects a null at the end.
    std::vector<xmlChar*> prefixPointers;
    for (std::string& prefix : prefixes) prefixPointers.push_back(reinterpret_cast<xmlChar*>(prefix.data()));
    prefixPointers.push_back(nullptr);
    std::string output;
    xmlOutputBufferPtr buffer = xml().xmlOutputBufferCreateIO(appendOutput, nullptr, &output, nullptr);
    const int written =
        xml().xmlC14NExecute(document, isVisible, &selection, exclusive ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0,
                             exclusive ? prefixPointers.data() : nullptr, algorithm.ends_with("#WithComments"), buffer);
    // Closing flushes what the buffer still holds, so `output` is complete only from here on.
    xml().xmlOutputBufferClose(buffer);
    if (written < 0) return std::nullopt;
    return output;
}

// Serves digest and signature addresses alike, by their endings: "#sha256" and "#rsa-sha256" both
// give SHA-256. Null for any other makes both callers refuse.
const EVP_MD* digestByUri(std::string_view uri) {
    if (uri.ends_with("#sha256") || uri.ends_with("rsa-sha256")) return EVP_sha256();
    if (uri.ends_with("#sha1") || uri.ends_with("rsa-sha1")) return EVP_sha1();
    if (uri.ends_with("#sha512") || uri.ends_with("rsa-sha512")) return EVP_sha512();
    return nullptr;
}

// Recomputes the digest of one referenced part. An empty URI means the whole document and "#x" the
// element with the id "x"; any other address fails, and nothing is fetched.
bool referenceHolds(xmlDoc* document, const xmlNode* signature, const xmlNode* reference) {
    const std::string uri = attribute(reference, "URI");
    Selection selection{nullptr, nullptr};
    if (!uri.empty()) {
        if (uri[0] != '#') return false;
        selection.root = elementById(document, uri.substr(1));
        if (!selection.root) return false;
    }
    const xmlNode* method = nullptr;
    for (const xmlNode* transform : children(child(reference, "Transforms"))) {
        const std::string algorithm = attribute(transform, "Algorithm");
        // Kept apart from the other transforms, because `canonical` would refuse this address as
        // an unknown form.
        if (algorithm == kEnveloped) {
            selection.leftOut = signature;
        } else {
            method = transform;
        }
    }
    const xmlNode* digestMethod = child(reference, "DigestMethod");
    const xmlNode* digestValue = child(reference, "DigestValue");
    const EVP_MD* digest = digestMethod ? digestByUri(attribute(digestMethod, "Algorithm")) : nullptr;
    const auto bytes = digest && digestValue ? canonical(document, selection, method) : std::nullopt;
    if (!bytes) return false;
    unsigned char computed[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(bytes->data(), bytes->size(), computed, &length, digest, nullptr) != 1) return false;
    // Compares raw bytes, so a value of another length differs too: SHA-256 needs 32 bytes after
    // decoding.
    return std::string(reinterpret_cast<const char*>(computed), length) == decodedContent(digestValue);
}

/// The signer's certificate: in X509Data, or the security token that the key information points to.
Certificate signerOf(const xmlDoc* document, const xmlNode* signature) {
    // An empty result stands for a missing certificate as well as for one that cannot be decoded;
    // the caller treats both alike.
    const xmlNode* keyInfo = child(signature, "KeyInfo");
    const xmlNode* holder = findElement(keyInfo ? keyInfo->children : nullptr,
                                        [](const xmlNode* node) { return nameOf(node) == "X509Certificate"; });
    if (!holder) {
        const xmlNode* pointer = findElement(keyInfo ? keyInfo->children : nullptr, [](const xmlNode* node) {
            return nameOf(node) == "Reference" && attribute(node, "URI").starts_with('#');
        });
        if (pointer) holder = elementById(document, attribute(pointer, "URI").substr(1));
    }
    if (!holder) return {nullptr, X509_free};
    const std::string der = decodedContent(holder);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // `d2i_X509` moves the pointer it is given, hence the separate variable `bytes`.
    return {d2i_X509(nullptr, &bytes, static_cast<long>(der.size())), X509_free};
}

bool trusted(X509* certificate) {
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    // The memory BIO reads this text in place, so it must live until `BIO_free`.
    const std::string pem = trustedCertificatesPem();
    BIO* source = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    while (X509* authority = PEM_read_bio_X509(source, nullptr, nullptr, nullptr)) {
        // The store takes a reference of its own, so the certificate is freed here in any case.
        X509_STORE_add_cert(store.get(), authority);
        X509_free(authority);
    }
    BIO_free(source);
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    // No further certificates are passed along, so an intermediate authority has to be in the
    // store for the chain to close.
    return context && X509_STORE_CTX_init(context.get(), store.get(), certificate, nullptr) == 1 &&
           X509_verify_cert(context.get()) == 1;
}

// Takes the canonical text itself, not its digest: OpenSSL hashes it with `digest` and checks the
// value with the certificate's key.
bool signatureHolds(const std::string& signedInfo, const std::string& value, const EVP_MD* digest, X509* signer) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, X509_get0_pubkey(signer)) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(value.data()), value.size(),
                            reinterpret_cast<const unsigned char*>(signedInfo.data()), signedInfo.size()) == 1;
}

}  // namespace

XmlSignatureCheck verifyXmlSignature(std::string_view text) {
    // Without the library nothing can be vouched for.
    if (!xml().loaded) return XmlSignatureCheck::SignatureInvalid;
    // No network, and no entities expanded: the answer comes from outside.
    const Document document(xml().xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                            freeDocument);
    if (!document) return XmlSignatureCheck::NotXml;
    const xmlNode* signature = findElement(xml().xmlDocGetRootElement(document.get()), [](const xmlNode* node) {
        return nameOf(node) == "Signature" && node->ns && textOf(node->ns->href) == kSignatureNamespace;
    });
    // With no signature found, `child` gives null for both, so a missing signature and an
    // incomplete one end in the same result.
    const xmlNode* signedInfo = child(signature, "SignedInfo");
    const xmlNode* value = child(signature, "SignatureValue");
    if (!signedInfo || !value) return XmlSignatureCheck::NoSignature;
    const std::vector<const xmlNode*> parts = children(signedInfo);
    // Without this a SignedInfo that refers to nothing would pass the loop below untested.
    const bool anyReference =
        std::any_of(parts.begin(), parts.end(), [](const xmlNode* node) { return nameOf(node) == "Reference"; });
    // `DigestDiffers` also covers a reference that could not be computed, such as one with an
    // unknown id or digest.
    for (const xmlNode* part : parts) {
        if (nameOf(part) == "Reference" && !referenceHolds(document.get(), signature, part))
            return XmlSignatureCheck::DigestDiffers;
    }
    const xmlNode* method = child(signedInfo, "SignatureMethod");
    const EVP_MD* digest = method ? digestByUri(attribute(method, "Algorithm")) : nullptr;
    // The signature was made over SignedInfo in canonical form, so the text as received would not
    // do.
    const auto canonicalInfo =
        digest ? canonical(document.get(), {signedInfo, nullptr}, child(signedInfo, "CanonicalizationMethod"))
               : std::nullopt;
    if (!anyReference || !canonicalInfo) return XmlSignatureCheck::SignatureInvalid;
    const Certificate signer = signerOf(document.get(), signature);
    if (!signer || !trusted(signer.get())) return XmlSignatureCheck::SignerNotTrusted;
    if (!signatureHolds(*canonicalInfo, decodedContent(value), digest, signer.get()))
        return XmlSignatureCheck::SignatureInvalid;
    return XmlSignatureCheck::Valid;
}

}  // namespace tuvak::inline comm
