#pragma once

#include <cstddef>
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

}  // namespace tuvak::host
