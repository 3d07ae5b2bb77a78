#pragma once

// The check of a signed XML answer: an enveloped or detached XML signature (RSA with SHA-256 or SHA-1, canonical XML
// 1.0 or its exclusive form) whose signer's certificate is carried in the answer, in X509Data or as a security token.

#include <string_view>

namespace tuvak::inline comm {

enum class XmlSignatureCheck {
    Valid = 0,
    NotXml = 1,
    NoSignature = 2,
    DigestDiffers = 3,     ///< a signed part has been changed
    SignatureInvalid = 4,  ///< the signature does not belong to the signed parts, or the form is unknown
    SignerNotTrusted = 5,  ///< the certificate is missing, or no authority of the certificate folder vouches for it
};

XmlSignatureCheck verifyXmlSignature(std::string_view document);

}  // namespace tuvak::inline comm
