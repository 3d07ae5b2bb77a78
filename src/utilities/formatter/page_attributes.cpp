/*
 * Rewrites the attribute codes in a line so that only attributes the chosen map allows remain.
 * chosenAttributeMap supplies the map, whose values and fallback a caller may replace before
 * mapAttributeCodes applies it; codes are the lookup keys.
 */
#include "utilities/formatter/page_attributes.h"

#include <algorithm>

#include "runtime/coded_text.h"

namespace tuvak::inline utilities {
namespace {

constexpr AttributeMap::Table kPrintedAttributes = {0x41, 0x81, 0x71, 0xB9, 0x45, 0x81, 0x75, 0xB9, 0x03, 0x01};
constexpr AttributeMap::Table kTypedScreenAttributes = {0x44, 0x47, 0x41, 0x47, 0x05, 0x47, 0x45, 0x47, 0x38, 0x47};
constexpr std::uint16_t kTypedScreenFallback = 0x47;
constexpr AttributeMap::Table kScreenAttributes = {0x41, 0x06, 0x71, 0x06, 0x41, 0x06, 0x71, 0x06, 0x03, 0x06};
constexpr std::uint16_t kScreenFallback = 0x06;
/// What an attribute that the display cannot show becomes.
constexpr int kNoAttribute = 255;
constexpr int kPlainAttribute = 1;

}  // namespace

std::uint16_t AttributeMap::mapped(std::uint16_t attribute, std::uint16_t current) const {
    if (attribute == current) return fallback;
    // The first match decides: 0x81 stands at places 1 and 5 of the printed list, so its value
    // comes from place 1.
    const auto found = std::ranges::find(codes, attribute);
    return found == codes.end() ? fallback : values[static_cast<std::size_t>(found - codes.begin())];
}

AttributeMap chosenAttributeMap(bool onScreen, bool typedDisplay) {
    if (!onScreen) return {kPrintedAttributes, kPrintedAttributes, 0};
    if (typedDisplay) return {kTypedScreenAttributes, kTypedScreenAttributes, kTypedScreenFallback};
    return {kScreenAttributes, kScreenAttributes, kScreenFallback};
}

std::string mapAttributeCodes(std::string_view line, const AttributeMap& map) {
    std::string out;
    std::uint16_t current = 0;
    for (std::size_t at = 0; at < line.size(); at += codedSizeAt(line, at)) {
        if (!isAttributeCodeAt(line, at)) {
            out += line.substr(at, codedSizeAt(line, at));
            continue;
        }
        // The attribute follows the lead byte, low byte first: 0x34 0x12 is 0x1234.
        const auto stored = static_cast<std::uint16_t>(static_cast<unsigned char>(line[at + 1]) |
                                                       static_cast<unsigned char>(line[at + 2]) << 8);
        const auto attribute = static_cast<std::uint16_t>(attrToLangCode(stored));
        const int shown = attrFromLangCode(map.mapped(attribute, current));
        appendAttributeCode(out, static_cast<std::uint16_t>(shown == kNoAttribute ? kPlainAttribute : shown));
        // Keeps the attribute as read, not as mapped, so a repeated code is recognised: on paper
        // 0x41 twice gives 0x41, then the fallback 0.
        current = attribute;
    }
    return out;
}

}  // namespace tuvak::inline utilities
