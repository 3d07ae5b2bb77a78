/*
 * Two sinks that pass altered bytes on to another sink: the stream's first byte is the salt, and
 * every later piece is run through the cipher at its running position, backwards for scrambling.
 */
#include "utilities/archive/scrambling.h"

#include <optional>
#include <random>

#include "runtime/cipher.h"

namespace tuvak::inline utilities {
namespace {

struct ScrambledStream {
    std::uint16_t key;
    ByteSink next;
    std::optional<char> salt;
    // Counts data bytes without the salt, so the first data byte is at 0 and a later piece goes on
    // where the last one ended.
    std::uint64_t position = 0;

    bool pass(std::string_view bytes, CipherMode mode) {
        std::string piece(bytes);
        cipherBytes(piece, position, key, mode, static_cast<std::uint8_t>(*salt));
        position += piece.size();
        return next(piece);
    }
};

}  // namespace

ByteSink scrambleData(std::string_view password, ByteSink next) {
    return [stream = ScrambledStream{.key = scrambleKeyHash(password), .next = std::move(next)}](
               std::string_view bytes) mutable {
        if (!stream.salt) {
            stream.salt = static_cast<char>(std::random_device()());
            if (!stream.next({&*stream.salt, 1})) return false;
        }
        return stream.pass(bytes, CipherMode::Decipher);
    };
}

ByteSink unscrambleData(std::string_view password, ByteSink next) {
    return [stream = ScrambledStream{.key = scrambleKeyHash(password), .next = std::move(next)}](
               std::string_view bytes) mutable {
        // An empty piece has no first byte to take as the salt, so it leaves the state untouched.
        if (bytes.empty()) return true;
        if (!stream.salt) {
            stream.salt = bytes.front();
            bytes.remove_prefix(1);
        }
        return stream.pass(bytes, CipherMode::Encipher);
    };
}

}  // namespace tuvak::inline utilities
