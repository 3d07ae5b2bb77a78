/*
 * Handles texts whose bytes are mixed with attribute codes and tokens: it writes the codes,
 * measures and cuts texts by characters, and searches them. Searches return a position counted
 * from 1, with 0 for "not found". Plain text takes fast paths that work on bytes, and the slower
 * walk or the conversion to wide units is used once a token lead byte appears. Code tags typed as
 * "<123>" are parsed and replaced by attribute codes in place.
 */
#include "runtime/coded_text.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "runtime/letters.h"

namespace tuvak::inline runtime {

namespace {

constexpr int kByteBits = 8;

enum class Direction { Forward, Backward };

/// The search below for bytes without case and accents, with the table looked up once.
[[gnu::always_inline]] inline std::size_t searchFolded(std::string_view pattern, std::string_view text,
                                                       Direction direction) {
    // Also keeps the subtraction for `starts` from wrapping below zero.
    if (pattern.size() > text.size()) return 0;
    const ByteTable& fold = letter_detail::caseTables->plainUpper;
    const auto folded = [&fold](char c) { return letter_detail::look(fold, c); };
    // Needs a pattern that is not empty; search has already turned an empty one away.
    const char first = folded(pattern.front());
    const auto matchesAt = [&](std::size_t at) {
        if (folded(text[at]) != first) return false;
        for (std::size_t index = 1; index < pattern.size(); ++index) {
            if (folded(text[at + index]) != folded(pattern[index])) return false;
        }
        return true;
    };
    // The number of places where the pattern still fits: 10 bytes and a pattern of 3 give 8,
    // offsets 0 to 7. matchesAt relies on this bound to stay inside the text.
    const std::size_t starts = text.size() - pattern.size() + 1;
    // The one byte that folds to `first`, or a negative number when the search below has to fold
    // and compare at every offset.
    const std::int16_t sole = letter_detail::caseTables->soleUpcased[static_cast<unsigned char>(first)];
    if (direction == Direction::Forward && sole >= 0) {
        // Only one byte can start a match, and memchr finds it fastest.
        for (std::size_t at = text.find(static_cast<char>(sole)); at < starts;
             at = text.find(static_cast<char>(sole), at + 1)) {
            if (matchesAt(at)) return at + 1;
        }
    } else if (direction == Direction::Forward) {
        for (std::size_t at = 0; at < starts; ++at) {
            if (matchesAt(at)) return at + 1;
        }
    } else {
        // The decrement in the condition lets the unsigned offset reach 0 without wrapping inside
        // the loop.
        for (std::size_t at = starts; at-- > 0;) {
            if (matchesAt(at)) return at + 1;
        }
    }
    return 0;
}

template <typename Char>
[[gnu::always_inline]] inline std::size_t search(std::basic_string_view<Char> pattern,
                                                 std::basic_string_view<Char> text, Match match, Direction direction) {
    // An empty pattern is never found; the library searches would report a match for it.
    if (pattern.empty()) return 0;
    // "Not found" is the greatest size, and one more is 0.
    if (match == Match::Exact) return (direction == Direction::Forward ? text.find(pattern) : text.rfind(pattern)) + 1;
    if constexpr (std::is_same_v<Char, char>) {
        return searchFolded(pattern, text, direction);
    } else {
        const auto same = [](Char a, Char b) { return a == b || upcaseHotKey(a) == upcaseHotKey(b); };
        const auto found = direction == Direction::Forward
                               ? std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), same)
                               : std::find_end(text.begin(), text.end(), pattern.begin(), pattern.end(), same);
        return found == text.end() ? 0 : static_cast<std::size_t>(found - text.begin()) + 1;
    }
}

std::size_t searchAcrossPages(std::string_view pattern, std::string_view text, Match match, CodePage from, CodePage to,
                              Direction direction) {
    if (match == Match::IgnoreCaseAndAccents && to != internalCodePage()) {
        // Only the internal page can be folded; the conversion keeps the positions.
        const CodePage internal = internalCodePage();
        return searchAcrossPages(pattern, encodeTextCodePage(text, to, internal), match, from, internal, direction);
    }
    if (from == to) return search(pattern, text, match, direction);
    return search<char>(encodeTextCodePage(pattern, from, to), text, match, direction);
}

struct CodeTag {
    std::uint16_t attribute;
    std::size_t size;
};

/// Reads the tag at the start of the text, which is a '<'.
template <typename Char>
std::optional<CodeTag> parseCodeTag(std::basic_string_view<Char> text) {
    constexpr std::size_t kShortDigits = 3;
    constexpr std::size_t kLongDigits = 5;
    constexpr int kUserColourDigit = 4;
    constexpr int kUserColourFlag = 0x8000;
    int digits[kLongDigits] = {};
    std::size_t count = 0;
    for (; count < kLongDigits && count + 1 < text.size() && text[count + 1] >= '0' && text[count + 1] <= '9';
         ++count) {
        digits[count] = text[count + 1] - '0';
    }
    if ((count != kShortDigits && count != kLongDigits) || count + 1 >= text.size() || text[count + 1] != '>') {
        return std::nullopt;
    }
    // With three digits the last two are still 0, so the high byte is empty. It is at most 99,
    // which leaves the top bit free for the user colour flag.
    int attribute = (digits[3] * 10 + digits[4]) << kByteBits;
    if (digits[0] == kUserColourDigit) {
        attribute |= kUserColourFlag | (digits[1] * 10 + digits[2]);
    } else if (digits[0] < kUserColourDigit && digits[1] < 8 && digits[2] < 8) {
        attribute |= attrFromLangCode((digits[0] * 8 + digits[1]) * 8 + digits[2]);
    } else {
        return std::nullopt;
    }
    // The size covers the digits and both brackets.
    return CodeTag{static_cast<std::uint16_t>(attribute), count + 2};
}

template <typename Char>
void expandTags(std::basic_string<Char>& text) {
    for (std::size_t at = text.find('<'); at != text.npos; at = text.find('<', at + 1)) {
        const auto tag = parseCodeTag(std::basic_string_view<Char>(text).substr(at));
        if (!tag) continue;
        const Char code[] = {kAttributeCode, static_cast<Char>(tag->attribute & 0xFF),
                             static_cast<Char>(tag->attribute >> kByteBits)};
        text.replace(at, tag->size, code, kAttributeCodeSize);
        // Skips the code just written, because its bytes can look like a tag: "<460>" has the low
        // byte 60, which is '<'.
        at += kAttributeCodeSize - 1;
    }
}

/// Bytes of codes that take no column, and the plain bytes for which `isHidden` holds.
template <typename IsHidden>
std::size_t countHiddenBytes(std::string_view text, IsHidden isHidden) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = codedSizeAt(text, at);
        // An attribute code is hidden whole, while a token loses three of its four bytes and so
        // keeps one column. A letter, a token and an attribute code are 8 bytes, of which 6 are
        // hidden and 2 columns remain.
        if (size > 1) count += kAttributeCodeSize;
        if (size == 1 && isHidden(text[at])) ++count;
        at += size;
    }
    return count;
}

}  // namespace

// Four bytes, with the low half of the unit first: U+010C ends in 0x0C, 0x01.
void appendToken(std::string& text, char16_t unit) {
    text += {kTokenLead, kTokenMark, static_cast<char>(unit), static_cast<char>(unit >> kByteBits)};
}

// The low byte comes first, in the same layout that expandTags writes.
void appendAttributeCode(std::string& text, std::uint16_t attribute) {
    text += {kAttributeCode, static_cast<char>(attribute), static_cast<char>(attribute >> kByteBits)};
}

std::size_t countControlCodes(std::string_view text, AttributeSwitches switches) {
    return countHiddenBytes(
        text, [=](char c) { return switches == AttributeSwitches::TakeNoColumn && isAttributeSwitch(c); });
}

std::size_t countNonPrintingBytes(std::string_view text) {
    return countHiddenBytes(text, [](char c) { return c == '\r' || isAttributeSwitch(c); });
}

// Counts a token as one character and any other byte as one, including each byte of an attribute
// code.
std::size_t characterCount(std::string_view text) {
    if (text.find(kTokenLead) == text.npos) return text.size();
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += isTokenAt(text, at) ? kTokenSize : 1) ++count;
    return count;
}

// The byte offset of the character with this index, counted from 0. With a letter, a token and a
// letter, index 2 gives 1 + 4 = 5. An index past the end gives the size of the text.
std::size_t characterOffset(std::string_view text, std::size_t index) {
    // The first character, as a part of one character asks for, needs no search of the text.
    if (index == 0 || text.empty()) return 0;
    if (index == 1) return isTokenAt(text, 0) ? kTokenSize : 1;
    // Only the first `index` bytes matter: without a token lead among them each is one character,
    // and a later token cannot move the offset.
    if (text.substr(0, index).find(kTokenLead) == text.npos) return std::min(index, text.size());
    std::size_t at = 0;
    for (; at < text.size() && index > 0; --index) at += isTokenAt(text, at) ? kTokenSize : 1;
    return at;
}

void replaceOutsideTokens(std::string& text, char character, std::string_view replacement) {
    // A quick way out only; it may also hit a byte inside a token, which the loop below then
    // leaves alone.
    if (text.find(character) == std::string::npos) return;
    std::string replaced;
    replaced.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // "Not found" is cut to the size of the text, so the rest is copied and the loop ends.
        const std::size_t found = std::min(findOutsideTokens(text, {&character, 1}, at), text.size());
        replaced.append(text, at, found - at);
        if (found < text.size()) replaced += replacement;
        // Continues behind the replaced byte, so a replacement that contains the character, such
        // as "&amp;" for '&', is not expanded again.
        at = found + 1;
    }
    text = std::move(replaced);
}

std::string withoutAttributeCodes(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    // Moves by whole codes, so a byte inside a token is not mistaken for the start of an attribute
    // code.
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        if (!isAttributeCodeAt(text, at)) plain += text.substr(at, codedSizeAt(text, at));
    }
    return plain;
}

// Positions count bytes here, so a token before the match adds its full size; findSubstringCounted
// counts it as one.
std::size_t findSubstring(std::string_view pattern, std::string_view text, Match match) {
    return search(pattern, text, match, Direction::Forward);
}

std::size_t findLastSubstring(std::string_view pattern, std::string_view text, Match match) {
    return search(pattern, text, match, Direction::Backward);
}

std::size_t findSubstring16(std::u16string_view pattern, std::u16string_view text, Match match) {
    return search(pattern, text, match, Direction::Forward);
}

// Both texts become one unit for each byte or token, so the position counts characters.
std::size_t findSubstringCoded(std::string_view pattern, std::string_view text, Match match) {
    return findSubstring16(textToWideChecked(pattern), textToWideChecked(text), match);
}

namespace {

/// A text with a token is searched by characters; apart, so that a search of bytes saves no registers for it.
[[gnu::noinline]] std::size_t searchCharacters(std::string_view pattern, std::string_view text, Match match,
                                               Direction direction) {
    return search<char16_t>(textToWideChecked(pattern), textToWideChecked(text), match, direction);
}

/// The one search behind the two below, so that a search of bytes takes no further call.
std::size_t searchCounted(std::string_view pattern, std::string_view text, Match match, Direction direction) {
    // Without a lead byte in the text, byte and character positions are the same, so no conversion
    // is needed.
    if (text.find(kTokenLead) != std::string_view::npos) [[unlikely]]
        return searchCharacters(pattern, text, match, direction);
    return search(pattern, text, match, direction);
}

}  // namespace

std::size_t findSubstringCounted(std::string_view pattern, std::string_view text, Match match) {
    return searchCounted(pattern, text, match, Direction::Forward);
}

std::size_t findLastSubstringCounted(std::string_view pattern, std::string_view text, Match match) {
    return searchCounted(pattern, text, match, Direction::Backward);
}

void expandCodeTags(std::string& text) { expandTags(text); }

}  // namespace tuvak::inline runtime
