/*
 * Checks the digests, the key blobs and the sealing of texts. Digests are compared with fixed
 * values, while keys and sealed texts are compared with one another, because generated keys and
 * nonces differ from call to call.
 */
#include "comm/ciphers.h"

#include <gtest/gtest.h>

#include "runtime/byte_encodings.h"

namespace tuvak {
namespace {

TEST(Ciphers, DigestsByName) {
    struct Case {
        std::string_view name;
        std::string_view hex;
    };
    const Case cases[] = {
        {"md5", "900150983CD24FB0D6963F7D28E17F72"},
        {"SHA1", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"sha256", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"sha512",
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE"
         "80E"
         "2A9AC94FA54CA49F"},
    };
    for (const Case& c : cases) {
        const auto digest = hashByName(c.name, "abc");
        ASSERT_TRUE(digest) << c.name;
        EXPECT_EQ(hexEncode(*digest), c.hex) << c.name;
    }
    EXPECT_FALSE(hashByName("sha384", "abc"));
    EXPECT_FALSE(hashByName("", "abc"));
}

TEST(Ciphers, KeysFromPasswordsDependOnEveryText) {
    const std::string key = deriveKeyFromPassword("heslo", "ab", "c");
    ASSERT_EQ(key.size(), 40U);
    // The length is given because the text holds a zero byte, at which a string made from the
    // pointer alone would end.
    EXPECT_EQ(key.substr(0, 8), std::string("TVKEY1\x02\0", 8));
    EXPECT_EQ(deriveKeyFromPassword("heslo", "ab", "c"), key);
    // The salting texts are kept apart, so that moving a letter from one to the other gives another key.
    EXPECT_NE(deriveKeyFromPassword("heslo", "a", "bc"), key);
    EXPECT_NE(deriveKeyFromPassword("Heslo", "ab", "c"), key);
    EXPECT_NE(generateSessionKey(), generateSessionKey());
}

TEST(Ciphers, EveryChangedByteIsFoundOut) {
    const std::string key = generateSessionKey();
    const std::string plain = "Faktura 2026/17, 1 250,00 Kč";
    const auto sealed = encryptWithKeyBlob(plain, key);
    ASSERT_TRUE(sealed);
    // Sealing adds 34 bytes. The plain size counts bytes, so the "č" in UTF-8 counts as two.
    EXPECT_EQ(sealed->size(), 6 + 12 + plain.size() + 16);
    EXPECT_EQ(decryptWithKeyBlob(*sealed, key), plain);
    EXPECT_NE(encryptWithKeyBlob(plain, key), sealed) << "each sealing takes a fresh nonce";
    for (std::size_t at = 0; at < sealed->size(); ++at) {
        std::string damaged = *sealed;
        // Flipping the lowest bit is sure to change the byte, and a fresh copy each time keeps the
        // damage to one place.
        damaged[at] = static_cast<char>(damaged[at] ^ 1);
        EXPECT_FALSE(decryptWithKeyBlob(damaged, key)) << "byte " << at;
    }
    EXPECT_FALSE(decryptWithKeyBlob(sealed->substr(0, sealed->size() - 1), key));
    EXPECT_FALSE(decryptWithKeyBlob(*sealed, generateSessionKey()));
    EXPECT_FALSE(encryptWithKeyBlob(plain, "not a key"));
    // An empty text is a valid content: opening it gives an empty string, which differs from the
    // empty optional of a failure.
    EXPECT_EQ(decryptWithKeyBlob(*encryptWithKeyBlob("", key), key), "");
}

}  // namespace
}  // namespace tuvak
