#pragma once

// Measuring and searching texts that carry codes:
//   attribute code    1, low byte, high byte       no column
//   token             2, 253, low byte, high byte  one UTF-16 unit that the code page lacks
//   attribute switch  one of the bytes 19 to 24    no column

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/code_page.h"

namespace tuvak::inline runtime {

inline constexpr char kAttributeCode = '\x01';
inline constexpr std::size_t kAttributeCodeSize = 3;
inline constexpr char kTokenLead = '\x02';
inline constexpr char kTokenMark = '\xFD';
inline constexpr std::size_t kTokenSize = 4;
/// After kTokenLead: raw UTF-16 units follow, up to the unit kWideRunEnd.
inline constexpr char kWideRunMark = '\xFE';
inline constexpr char16_t kWideRunEnd = 0xFF02;
/// Ends a line inside a memo, a multi-line field or a memory file that has become part of a text.
inline constexpr char kMemoLineBreak = 18;

[[nodiscard]] constexpr bool isAttributeSwitch(int c) { return c >= 19 && c <= 24; }

/// A whole code starts at `position`.
[[nodiscard]] constexpr bool isAttributeCodeAt(std::string_view text, std::size_t position) {
    return position + kAttributeCodeSize <= text.size() && text[position] == kAttributeCode;
}
[[nodiscard]] constexpr bool isTokenAt(std::string_view text, std::size_t position) {
    return position + kTokenSize <= text.size() && text[position] == kTokenLead && text[position + 1] == kTokenMark;
}
/// Bytes of the attribute code, token or plain character at `position`.
constexpr std::size_t codedSizeAt(std::string_view text, std::size_t position) {
    return isAttributeCodeAt(text, position) ? kAttributeCodeSize : isTokenAt(text, position) ? kTokenSize : 1;
}
/// The unit of the token at `position`.
constexpr char16_t tokenAt(std::string_view text, std::size_t position) {
    return static_cast<char16_t>(static_cast<unsigned char>(text[position + 2]) |
                                 static_cast<unsigned char>(text[position + 3]) << 8);
}

void appendToken(std::string& text, char16_t unit);
void appendAttributeCode(std::string& text, std::uint16_t attribute);

enum class AttributeSwitches { TakeNoColumn, AreCharacters };
/// By how much the text is longer than it shows.
std::size_t countControlCodes(std::string_view text, AttributeSwitches switches = AttributeSwitches::TakeNoColumn);
/// The same for printed lines, where a CR takes no column either.
std::size_t countNonPrintingBytes(std::string_view text);
inline std::size_t displayWidth(std::string_view text) { return text.size() - countControlCodes(text); }

/// Characters of a text in which a token counts as one, and the byte offset of such a character (at most the size).
std::size_t characterCount(std::string_view text);
std::size_t characterOffset(std::string_view text, std::size_t index);

std::string withoutAttributeCodes(std::string_view text);

/// The first `length` bytes, and the rest of a token that they would cut. The last byte of a token is often that of a
/// blank (a bullet, an ellipsis) or a NUL, so whoever drops those from the end must finish with this.
constexpr std::string_view prefixKeepingToken(std::string_view text, std::size_t length) {
    for (const std::size_t kept : {kTokenSize - 1, kTokenSize - 2}) {
        if (length >= kept && isTokenAt(text, length - kept)) return text.substr(0, length - kept + kTokenSize);
    }
    return text.substr(0, length);
}

/// Without any of these characters at the end.
constexpr std::string_view withoutTrailing(std::string_view text, std::string_view characters = " ") {
    return prefixKeepingToken(text, text.find_last_not_of(characters) + 1);
}

/// As find_first_of, but the bytes inside a token are none of the characters.
constexpr std::size_t findOutsideTokens(std::string_view text, std::string_view characters, std::size_t from = 0) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (isTokenAt(text, at)) {
            at += kTokenSize - 1;
        } else if (characters.find(text[at]) != std::string_view::npos) {
            return at;
        }
    }
    return std::string_view::npos;
}

/// Replaces every such byte that is not a part of a token.
void replaceOutsideTokens(std::string& text, char character, std::string_view replacement);

/// Without blanks and NULs at the end, for a text that holds no token.
constexpr std::string_view trimRightPlain(std::string_view text) {
    std::size_t length = text.size();
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
    return text.substr(0, length);
}

/// Without blanks and NULs at the end, or at both ends.
constexpr std::string_view trimRight(std::string_view text) {
    return prefixKeepingToken(text, trimRightPlain(text).size());
}
constexpr std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    return trimRight(text);
}

// Searches answer the position counted from 1, or 0. An empty pattern is never found.

enum class Match { Exact, IgnoreCaseAndAccents };

std::size_t findSubstring(std::string_view pattern, std::string_view text, Match match = Match::Exact);
std::size_t findLastSubstring(std::string_view pattern, std::string_view text, Match match = Match::Exact);
std::size_t findSubstring16(std::u16string_view pattern, std::u16string_view text, Match match = Match::Exact);
/// Takes a token as one character; the position counts characters.
std::size_t findSubstringCoded(std::string_view pattern, std::string_view text, Match match = Match::Exact);
/// As findSubstringCoded(), but a text without a token, where every byte is a character, is searched as bytes.
std::size_t findSubstringCounted(std::string_view pattern, std::string_view text, Match match);
std::size_t findLastSubstringCounted(std::string_view pattern, std::string_view text, Match match);

// Colour tags

/// Programs write a colour as three octal digits: intensity, background, foreground. A cell attribute keeps the
/// intensity with the foreground.
constexpr int attrFromLangCode(int code) { return (code & 0xFF87) | (code & 0x38) << 1 | (code & 0x40) >> 3; }
constexpr int attrToLangCode(int attribute) {
    return attribute > 0xFF ? attribute : (attribute & 0x87) | (attribute & 0x70) >> 1 | (attribute & 0x08) << 3;
}

/// Turns the tags "<ooo>" and "<4nn>" (a user colour), each with two optional digits of a font slot, into attribute
/// codes. The caller decides whether tags are switched on. Removes no HTML.
void expandCodeTags(std::string& text);

}  // namespace tuvak::inline runtime
