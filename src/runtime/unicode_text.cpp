// The conversions of code_page.h between whole texts and UTF-8 or UTF-16.

#include <algorithm>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"

namespace tuvak::inline runtime {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kReversedMark = 0xFFFE;
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kEnDash = 0x2013;
constexpr char16_t kNoBreakSpace = 0xA0;
constexpr char16_t kHighSurrogates = 0xD800;
constexpr char16_t kLowSurrogates = 0xDC00;
constexpr char16_t kSurrogatesEnd = 0xE000;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kSurrogateBits = 10;
constexpr int kTrailBits = 6;
constexpr int kByteBits = 8;
/// In a text being edited, kRawByteBase + b stands for the byte b.
constexpr char16_t kRawByteBase = 3000;

[[nodiscard]] bool isPlainAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<signed char>(c) > kTokenLead; });
}

char16_t unitAt(std::string_view bytes, std::size_t at) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << kByteBits);
}

void appendUtf8(std::string& out, char32_t code) {
    constexpr unsigned char kLeads[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int trailCount = code < 0x80 ? 0 : code < 0x800 ? 1 : code < kFirstPaired ? 2 : 3;
    out += static_cast<char>(kLeads[trailCount] | code >> trailCount * kTrailBits);
    for (int i = trailCount - 1; i >= 0; --i) out += static_cast<char>(0x80 | (code >> i * kTrailBits & 0x3F));
}

/// Takes one sequence off the text; nothing, and the text stays, when it is malformed.
std::optional<char32_t> takeUtf8(std::string_view& text) {
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kFirstPaired};
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t trailCount = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if ((lead & 0xC0) == 0x80 || lead >= 0xF8 || text.size() <= trailCount) return std::nullopt;
    char32_t code = trailCount == 0 ? lead : lead & 0x3F >> trailCount;
    for (std::size_t i = 1; i <= trailCount; ++i) {
        if ((text[i] & 0xC0) != 0x80) return std::nullopt;
        code = code << kTrailBits | (text[i] & 0x3F);
    }
    if (code < kSmallest[trailCount] || code > kLastCodePoint) return std::nullopt;
    text.remove_prefix(trailCount + 1);
    return code;
}

/// Hands each UTF-16 unit to `takeUnit`, and each byte that is no UTF-8 to `takeStray`.
template <typename TakeUnit, typename TakeStray>
void decodeUtf8(std::string_view utf8, TakeUnit takeUnit, TakeStray takeStray) {
    while (!utf8.empty()) {
        const auto code = takeUtf8(utf8);
        if (!code) {
            takeStray(utf8.front());
            utf8.remove_prefix(1);
        } else if (*code < kFirstPaired) {
            takeUnit(static_cast<char16_t>(*code));
        } else {
            takeUnit(static_cast<char16_t>(kHighSurrogates + ((*code - kFirstPaired) >> kSurrogateBits)));
            takeUnit(static_cast<char16_t>(kLowSurrogates + (*code & ((1 << kSurrogateBits) - 1))));
        }
    }
}

char16_t unicodeOrBlank(char c, CodePage page) {
    const char16_t unit = byteToUnicode(c, page);
    return unit != 0 || c == '\0' ? unit : u' ';
}

/// The characters of a text without its attribute codes.
std::u16string widen(std::string_view text, CodePage page) {
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        if (isAttributeCodeAt(text, at)) continue;
        wide += isTokenAt(text, at) ? tokenAt(text, at) : unicodeOrBlank(text[at], page);
    }
    return wide;
}

/// Appends the units of a raw run and answers the position behind its end mark.
std::size_t appendWideRun(std::u16string& wide, std::string_view text, std::size_t at) {
    for (; at + 1 < text.size() && unitAt(text, at) != kWideRunEnd; at += 2) wide += unitAt(text, at);
    return at + 2;
}

}  // namespace

std::string fromUtf8(std::string_view utf8) {
    if (isPlainAscii(utf8)) return std::string(utf8);
    const CodePage page = internalCodePage();
    std::string text;
    decodeUtf8(
        utf8, [&](char16_t unit) { appendUnicode(text, unit, page); }, [&](char c) { text += c; });
    return text;
}

std::string toUtf8(std::string_view text) { return textToUtf8(text); }

std::string utf16ToUtf8(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        const char16_t next = at + 1 < text.size() ? text[at + 1] : 0;
        if (unit < kHighSurrogates || unit >= kSurrogatesEnd) {
            if (unit != kByteOrderMark) appendUtf8(utf8, unit);
        } else if (unit < kLowSurrogates && next >= kLowSurrogates && next < kSurrogatesEnd) {
            appendUtf8(utf8, kFirstPaired + ((unit - kHighSurrogates) << kSurrogateBits | (next - kLowSurrogates)));
            ++at;
        } else {
            appendUtf8(utf8, kReplacement);
        }
    }
    return utf8;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string wide;
    const auto takeUnit = [&](char16_t unit) {
        if (unit != kByteOrderMark) wide += unit;
    };
    decodeUtf8(utf8, takeUnit, [&](char) { wide += kReplacement; });
    return wide;
}

std::string textToUtf8(std::string_view text, CodePage page) {
    return isPlainAscii(text) ? std::string(text) : utf16ToUtf8(widen(text, page));
}

std::string utf8ToText(std::string_view utf8, CodePage page) {
    if (isPlainAscii(utf8)) return std::string(utf8);
    std::string text;
    text.reserve(utf8.size());
    const auto takeUnit = [&](char16_t unit) {
        if (unit != kByteOrderMark)
            appendUnicode(text, unit == kEnDash ? u'-' : unit == kNoBreakSpace ? u' ' : unit, page);
    };
    decodeUtf8(utf8, takeUnit, [&](char c) { text += c; });
    return text;
}

std::u16string textToUtf16(std::string_view text, CodePage page) {
    std::u16string wide = widen(text, page);
    std::ranges::replace(wide, u'\f', u'\n');
    return wide;
}

std::string utf16ToText(std::u16string_view text, CodePage page) {
    std::string narrow;
    narrow.reserve(text.size());
    bool swapped = false;
    for (char16_t unit : text) {
        if (swapped) unit = __builtin_bswap16(unit);
        if (unit == kReversedMark) swapped = true;
        if (unit == kReversedMark || unit == kByteOrderMark) continue;
        appendUnicode(narrow, unit < '\t' || (unit > '\r' && unit < ' ') ? u' ' : unit, page);
    }
    return narrow;
}

std::string utf16ToCodePage(std::u16string_view text, CodePage page) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == kByteOrderMark) continue;
        const char byte = unit < ' ' ? ' ' : unicodeToNearestByte(unit, page).value_or('?');
        narrow += static_cast<unsigned char>(byte) < ' ' ? '?' : byte;
    }
    return narrow;
}

std::u16string textToWideAttr(std::string_view text, CodePage page) {
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == kTokenLead && at + 1 < text.size() && text[at + 1] == kWideRunMark) {
            at = appendWideRun(wide, text, at + 2);
            continue;
        }
        if (isAttributeCodeAt(text, at)) {
            for (const char byte : text.substr(at, kAttributeCodeSize)) wide += static_cast<unsigned char>(byte);
        } else {
            wide += isTokenAt(text, at) ? tokenAt(text, at) : unicodeOrBlank(text[at], page);
        }
        at += codedSizeAt(text, at);
    }
    return wide;
}

std::u16string textToWideChecked(std::string_view text, CodePage page) {
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); at += isTokenAt(text, at) ? kTokenSize : 1) {
        const char16_t unit = isTokenAt(text, at) ? tokenAt(text, at) : byteToUnicode(text[at], page);
        const auto byte = static_cast<unsigned char>(text[at]);
        wide += unit == 0 && byte > ' ' ? static_cast<char16_t>(kRawByteBase + byte) : unit;
    }
    return wide;
}

std::string utf16ToCodedText(std::u16string_view text, CodePage page) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit > kRawByteBase && unit <= kRawByteBase + 0xFF) {
            narrow += static_cast<char>(unit - kRawByteBase);
        } else {
            appendUnicode(narrow, unit == kEnDash ? u'-' : unit, page);
        }
    }
    return narrow;
}

std::u16string utf16FromBytes(std::string_view bytes) {
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = unitAt(bytes, 2 * i);
    return wide;
}

std::string utf16ToBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit);
        bytes += static_cast<char>(unit >> kByteBits);
    }
    return bytes;
}

}  // namespace tuvak::inline runtime
