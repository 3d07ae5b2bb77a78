/*
 * Turns formatted text into HTML in separate passes over a line. boxCharsToEntities has to run
 * while the text is still in its own encoding, because in Windows-1250 a byte such as 0xAE is a
 * letter. The escaping functions work on Windows-1250 text, and escapeHtmlText lets the references
 * written by the first pass through. Switch bytes become tags through AttributeTags, after
 * escaping, or the "<" of its tags would be escaped too. The functions keep no state, but
 * AttributeTags remembers the open switches between calls, so one object must see the bytes in
 * order.
 */
#include "utilities/formatter/html_text.h"

#include <algorithm>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"

namespace tuvak::inline utilities {
namespace {

constexpr char kFirstSwitch = 4;
constexpr char kLastSwitch = 8;
constexpr unsigned char kEuro = 0x80;
constexpr std::string_view kNonBreakingBlank = "&nbsp;";
constexpr std::string_view kRawTagStart = "{*";
constexpr std::string_view kRawTagEnd = "*}";

struct BoxCharacter {
    unsigned char byte;
    std::string_view reference;
};

// Single lines, double lines, the mixed corners and crossings, then the blocks and shades.
constexpr BoxCharacter kBoxCharacters[] = {
    {0xAE, "&#9484;"}, {0xB5, "&#9516;"}, {0xB6, "&#9488;"}, {0xB2, "&#9500;"}, {0xB4, "&#9532;"}, {0xB3, "&#9508;"},
    {0xAF, "&#9492;"}, {0xB1, "&#9524;"}, {0xB8, "&#9496;"}, {0xB7, "&#9472;"}, {0xB0, "&#9474;"}, {0xC0, "&#9556;"},
    {0xDE, "&#9574;"}, {0xDF, "&#9559;"}, {0xD8, "&#9568;"}, {0xDC, "&#9580;"}, {0xDB, "&#9571;"}, {0xC2, "&#9562;"},
    {0xD6, "&#9577;"}, {0xFC, "&#9565;"}, {0xF8, "&#9552;"}, {0xC7, "&#9553;"}, {0xB9, "&#9554;"}, {0xBF, "&#9572;"},
    {0xFE, "&#9557;"}, {0xBC, "&#9566;"}, {0xBE, "&#9578;"}, {0xBD, "&#9569;"}, {0xBA, "&#9560;"}, {0xBB, "&#9575;"},
    {0xFF, "&#9563;"}, {0xE2, "&#9600;"}, {0xE0, "&#9604;"}, {0xE7, "&#9616;"}, {0xFB, "&#9612;"}, {0xDD, "&#9608;"},
    {0xF6, "&#9618;"}, {0xFD, "&#9617;"},
};

struct TagPair {
    std::string_view opening;
    std::string_view closing;
};

// Indexed by switch byte minus 4, so the order is fixed: byte 4 takes the first pair, byte 8 the
// last. Each closing part undoes its opening in reverse order.
constexpr std::array<TagPair, 5> kPrintedPageTags = {{
    {"<B>", "</B>"},
    {"<B><U>", "</U></B>"},
    {R"(<font face="Times New Roman" size="5"><b>)", "</B></font>"},
    {R"(<font face="Times New Roman" size="5"><B><U>)", "</U></B></font>"},
    {R"(<font face="Times New Roman" size="2">)", "</font>"},
}};

// Same indexing as above. Byte 8 writes no tag here, yet it still opens and closes a level in
// AttributeTags.
constexpr std::array<TagPair, 5> kHelpPageTags = {{
    {"<B>", "</B>"},
    {"<B><U>", "</U></B>"},
    {"<H3>", "</H3>"},
    {"<H3><U>", "</U></H3>"},
    {"", ""},
}};

/// The text is in Windows-1250 by now, where 0x80 is the euro sign.
std::string_view entityOf(char c, bool withApostrophe) {
    constexpr char16_t kEuroSign = 0x20AC;
    if (static_cast<unsigned char>(c) == kEuro) return htmlEntityOf(kEuroSign);
    // Bytes from 0x80 up, the euro aside, have no entity; an empty result tells the caller to copy
    // the byte itself.
    if ((c == '\'' && !withApostrophe) || static_cast<unsigned char>(c) >= kEuro) return {};
    return htmlEntityOf(static_cast<char16_t>(c));
}

}  // namespace

std::string escapeHtmlText(std::string_view text, Blanks blanks) {
    std::string out;
    for (std::size_t index = 0; index < text.size();) {
        if (text.substr(index).starts_with(kRawTagStart)) {
            // A tag without its end runs to the end of the line.
            const std::size_t end = std::min(text.find(kRawTagEnd, index + kRawTagStart.size()), text.size());
            ((out += '<') += text.substr(index + kRawTagStart.size(), end - index - kRawTagStart.size())) += '>';
            index = std::min(text.size(), end + kRawTagEnd.size());
            continue;
        }
        const char c = text[index++];
        // The index is already past the "&", so this looks at the next character: "&#9484;" stays
        // whole, while "a & b" or a final "&" is escaped.
        const std::string_view entity = c == '&' && index < text.size() && text[index] == '#' ? "" : entityOf(c, false);
        if (c == ' ' && blanks == Blanks::NonBreaking) {
            out += kNonBreakingBlank;
        } else if (!entity.empty()) {
            out += entity;
        } else {
            out += c;
        }
    }
    return out;
}

std::string escapeHtmlChars(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // No look ahead here: the "&" of "&#9484;" is escaped as well.
        const std::string_view entity = entityOf(c, true);
        entity.empty() ? void(out += c) : void(out += entity);
    }
    return out;
}

std::string boxCharsToEntities(std::string_view text, LowBytes low) {
    std::string out;
    for (std::size_t index = 0; index < text.size();) {
        if (isAttributeCodeAt(text, index)) {
            index += codedSizeAt(text, index);
            continue;
        }
        const char c = text[index++];
        const auto byte = static_cast<unsigned char>(c);
        const auto* box = std::ranges::find(kBoxCharacters, byte, &BoxCharacter::byte);
        if (box != std::end(kBoxCharacters)) {
            out += box->reference;
        } else {
            // Where char is signed, bytes from 0x80 up are negative; without the test for c >= 0
            // they would become blanks too.
            out += low == LowBytes::AsBlanks && c >= 0 && c < kLastSwitch ? ' ' : c;
        }
    }
    return out;
}

void AttributeTags::append(char byte, std::string& line) {
    if (byte < kFirstSwitch || byte > kLastSwitch) {
        line += byte;
        return;
    }
    const auto& tags = table_ == TagTable::PrintedPage ? kPrintedPageTags : kHelpPageTags;
    const TagPair& pair = tags[static_cast<std::size_t>(byte - kFirstSwitch)];
    // Only the innermost open switch can close. The bytes 4, 5, 5, 4 give <B>, <B><U>, </U></B>,
    // </B>, but 4, 5, 4 opens a second <B>.
    if (depth_ > 0 && open_[depth_] == byte) {
        --depth_;
        line += pair.closing;
        tagCharacters_ += pair.closing.size();
        return;
    }
    line += pair.opening;
    tagCharacters_ += pair.opening.size();
    // The depth stops at 9, the last index of open_; slot 0 is never filled.
    depth_ = std::min(depth_ + 1, kDeepest);
    open_[depth_] = byte;
}

}  // namespace tuvak::inline utilities
