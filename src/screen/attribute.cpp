/*
 * Converts cell attributes to and from their written forms, and swaps or completes their colours
 * and font slots. Written colours come in through parseColourNumber, whose helpers share one
 * position and move it past what they accept. Nothing here reports an error: malformed input gives
 * the value read so far, or 0.
 */
#include "screen/attribute.h"

#include <fmt/core.h>

#include "runtime/settings.h"
#include "screen/palette.h"
#include "screen/screen_fonts.h"

namespace tuvak::inline screen {
namespace {

// The low byte comes first: 0x1E then 0x03 give 0x031E, which is foreground 14 on background 1 in
// font slot 3. There is no length check here, so callers test isAttributeCodeAt first. The casts
// keep bytes from 0x80 up from spreading their sign into the other bits.
CellAttribute escapeAt(std::string_view text, std::size_t position) {
    return static_cast<CellAttribute>(static_cast<unsigned char>(text[position + 1]) |
                                      static_cast<unsigned char>(text[position + 2]) << 8);
}

struct Digits {
    int value = 0;
    int count = 0;
};

// Stops before the first character that is no digit of the base, or after `most` digits; the rest
// stays unread.
Digits readDigits(std::string_view text, std::size_t& position, int base, int most) {
    Digits digits;
    for (; digits.count < most && position < text.size(); ++digits.count, ++position) {
        const int digit = text[position] - '0';
        if (digit < 0 || digit >= base) break;
        digits.value = digits.value * base + digit;
    }
    return digits;
}

bool skip(std::string_view text, std::size_t& position, char wanted) {
    const bool found = position < text.size() && text[position] == wanted;
    if (found) ++position;
    return found;
}

/// What follows the "<" of a tag. Too few digits give their plain value.
int readColourTag(std::string_view text, std::size_t& position) {
    constexpr int kUserColourBase = 400;
    constexpr int kColourDigits = 3;
    constexpr int kSlotDigits = 2;

    // A leading 4 marks a user colour, written in decimal: 407 gives number 7. Other codes are
    // octal, so 017 gives 15.
    const bool user = position < text.size() && text[position] == '4';
    const Digits code = readDigits(text, position, user ? 10 : 8, kColourDigits);
    if (code.count < kColourDigits) return code.value;

    const int number = code.value % kUserColourBase;
    const auto attribute = static_cast<CellAttribute>(
        user ? withFontSlot(kUserColourFlag | number, userColourFontSlot(number)) : attrFromLangCode(code.value));
    const Digits slot = readDigits(text, position, 10, kSlotDigits);
    // A single slot digit is consumed but has no effect.
    return slot.count == kSlotDigits ? withFontSlot(attribute, slot.value) : attribute;
}

}  // namespace

CellAttribute inverseAttribute(CellAttribute attribute) {
    if (!isUserColour(attribute)) {
        return (attribute & ~kColourMask) | makeAttribute(backgroundOf(attribute), foregroundOf(attribute));
    }
    // The low byte of a user colour is a number, not two colours, so its halves cannot be swapped.
    // The real colours are looked up instead, and the result drops the user flag and keeps the
    // slot.
    const ColourPair colours = coloursOf(attribute);
    return (attribute & kFontSlotMask) |
           makeAttribute(nearestTextColour(colours.background), nearestTextColour(colours.foreground));
}

CellAttribute attrWithScheme(CellAttribute attribute, CellAttribute reference) {
    const int slot = fontSlotOf(reference);
    return withFontSlot(attribute, slot != 0 ? slot : defaultFontSlotNumber());
}

CellAttribute completedAttribute(CellAttribute attribute, CellAttribute reference) {
    return fontSlotOf(attribute) != 0 ? attribute : attrWithScheme(attribute, reference);
}

std::string attributeEscape(CellAttribute attribute) {
    std::string escape;
    appendAttributeCode(escape, attribute);
    return escape;
}

CellAttribute leadingAttribute(std::string_view text, CellAttribute fallback) {
    return isAttributeCodeAt(text, 0) ? escapeAt(text, 0) : fallback;
}

int parseColourNumber(std::string_view text, std::size_t& position) {
    constexpr int kMostDigits = 5;
    while (skip(text, position, ' ')) {
    }
    const bool negative = skip(text, position, '-');
    if (!negative) skip(text, position, '+');

    int value = 0;
    if (isAttributeCodeAt(text, position)) {
        value = escapeAt(text, position);
        position += kAttributeCodeSize;
    } else if (skip(text, position, '<')) {
        value = readColourTag(text, position);
        skip(text, position, '>');
    } else {
        // Five digits stay within 99999, so neither the value nor its negation can overflow.
        // Without a digit the value is 0.
        value = readDigits(text, position, 10, kMostDigits).value;
    }
    return negative ? -value : value;
}

}  // namespace tuvak::inline screen
