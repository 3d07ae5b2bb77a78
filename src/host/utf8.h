#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvak::host {

constexpr char32_t kReplacementCharacter = 0xFFFD;

/// How many bytes the character that starts with this byte has.
constexpr std::size_t utf8Length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

/// Takes the first character off a text that is not empty. A malformed byte gives the replacement character.
constexpr char32_t takeCharacter(std::string_view& text) {
    const std::size_t length = utf8Length(text.front());
    const auto lead = static_cast<unsigned char>(text.front());
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    bool wellFormed = length <= text.size() && (length > 1 || lead < 0x80);
    for (std::size_t i = 1; wellFormed && i < length; ++i) {
        wellFormed = (text[i] & 0xC0) == 0x80;
        character = character << 6 | (text[i] & 0x3F);
    }
    text.remove_prefix(wellFormed ? length : 1);
    return wellFormed ? character : kReplacementCharacter;
}

/// Appends a character as UTF-8.
constexpr void appendUtf8(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
        return;
    }
    const int length = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(kLeads[length] | character >> (6 * (length - 1)));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
        text += static_cast<char>(0x80 | (character >> shift & 0x3F));
}

/// True when the bytes are well-formed UTF-8 throughout (no overlong form, surrogate or code above U+10FFFF) and hold
/// at least one character of several bytes: text that no 8-bit code page would give by chance.
constexpr bool isMultiByteUtf8(std::string_view text) {
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool multiByte = false;
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = utf8Length(text.front());
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) return false;
        if (length > text.size()) return false;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            if ((text[i] & 0xC0) != 0x80) return false;
            character = character << 6 | (text[i] & 0x3F);
        }
        if (character < kShortest[length] || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) {
            return false;
        }
        multiByte = multiByte || length > 1;
        text.remove_prefix(length);
    }
    return multiByte;
}

}  // namespace tuvak::host
