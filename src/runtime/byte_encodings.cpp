/*
 * Converts bytes to hexadecimal or Base64 text and back. Both encodings share one pair of
 * bit-shifting loops, which differ only in the digits and the bits for each digit. `pending`
 * collects the bits, and `count` says how many of its lowest are still to be put out.
 */
#include "runtime/byte_encodings.h"

#include "runtime/number_text.h"

namespace tuvak::inline runtime {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kHexBits = 4;
constexpr int kBase64Bits = 6;
constexpr int kByteBits = 8;
constexpr std::size_t kBase64BytesPerLine = 48;
constexpr std::size_t kBase64Group = 4;

/// The last digit is filled up with zero bits.
std::string encodeDigits(std::string_view bytes, std::string_view digits, int digitBits) {
    std::string text;
    unsigned pending = 0;
    int count = 0;
    for (const char byte : bytes) {
        pending = pending << kByteBits | static_cast<unsigned char>(byte);
        for (count += kByteBits; count >= digitBits; count -= digitBits) {
            // The digit count is two to the power of `digitBits`, so the remainder cuts off bits
            // already written. In Base64 the byte 0x4D gives 19, "T"; the two bits left over
            // become 16, "Q", after the loop.
            text += digits[(pending >> (count - digitBits)) % digits.size()];
        }
    }
    if (count > 0) text += digits[(pending << (digitBits - count)) % digits.size()];
    return text;
}

template <typename DigitValue>
std::string decodeDigits(std::string_view text, int digitBits, DigitValue valueOf) {
    std::string bytes;
    unsigned pending = 0;
    int count = 0;
    for (const char character : text) {
        // Padding drops the leftover bits, so that a further encoded block behind it starts on a
        // byte boundary.
        if (character == '=') count = 0;
        const int value = valueOf(character);
        if (value < 0) continue;
        pending = pending << digitBits | static_cast<unsigned>(value);
        // The cast keeps the lowest eight bits; an incomplete byte at the end of the text is
        // dropped.
        if (count += digitBits; count >= kByteBits) bytes += static_cast<char>(pending >> (count -= kByteBits));
    }
    return bytes;
}

}  // namespace

std::string hexEncode(std::string_view bytes) { return encodeDigits(bytes, kHexDigits, kHexBits); }

std::string hexDecode(std::string_view text) { return decodeDigits(text, kHexBits, hexDigitValue); }

std::string base64Encode(std::string_view bytes) {
    std::string text;
    // 48 is a multiple of three, so only the last line can need padding.
    for (std::size_t start = 0; start < bytes.size(); start += kBase64BytesPerLine) {
        std::string line = encodeDigits(bytes.substr(start, kBase64BytesPerLine), kBase64Digits, kBase64Bits);
        while (line.size() % kBase64Group != 0) line += '=';
        text += line + "\r\n";
    }
    return text;
}

std::string base64Decode(std::string_view text) {
    // A character that is no digit gives `npos`, which becomes -1 and is passed over.
    return decodeDigits(text, kBase64Bits, [](char digit) { return static_cast<int>(kBase64Digits.find(digit)); });
}

}  // namespace tuvak::inline runtime
