#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/coded_text.h"

namespace tuvak::inline screen {

/// How a cell is drawn. Bits 0-3 are the foreground, 4-7 the background and 8-14 the font slot (0: none given).
/// With bit 15 the low byte is instead the number of a user colour.
using CellAttribute = std::uint16_t;

constexpr CellAttribute kColourMask = 0x00FF;
constexpr CellAttribute kFontSlotMask = 0x7F00;
constexpr CellAttribute kUserColourFlag = 0x8000;

/// Palette entries that frames and buttons are drawn with.
namespace colour {
constexpr int kBlack = 0;
constexpr int kGrey = 7;
constexpr int kLightGrey = 8;
constexpr int kWhite = 15;
}  // namespace colour

/// Inside a text: back to the attribute that the output started with.
constexpr char kEndOfAttributeRun = 4;

constexpr CellAttribute makeAttribute(int foreground, int background) {
    return static_cast<CellAttribute>((background & 0x0F) << 4 | (foreground & 0x0F));
}
constexpr int foregroundOf(CellAttribute attribute) { return attribute & 0x0F; }
constexpr int backgroundOf(CellAttribute attribute) { return attribute >> 4 & 0x0F; }
constexpr int fontSlotOf(CellAttribute attribute) { return (attribute & kFontSlotMask) >> 8; }
[[nodiscard]] constexpr bool isUserColour(CellAttribute attribute) { return (attribute & kUserColourFlag) != 0; }
constexpr CellAttribute withFontSlot(CellAttribute attribute, int slot) {
    return static_cast<CellAttribute>((attribute & ~kFontSlotMask) | (slot << 8 & kFontSlotMask));
}

/// Foreground and background exchanged.
CellAttribute inverseAttribute(CellAttribute attribute);

/// The colours of `attribute` in the font slot of `reference`, or in the default font when that names none.
CellAttribute attrWithScheme(CellAttribute attribute, CellAttribute reference);

/// `attrWithScheme` for an attribute without a font slot; any other stays as it is.
CellAttribute completedAttribute(CellAttribute attribute, CellAttribute reference);

/// The three bytes that switch a text to an attribute.
std::string attributeEscape(CellAttribute attribute);

/// The attribute of the escape that a text begins with, else `fallback`.
CellAttribute leadingAttribute(std::string_view text, CellAttribute fallback);

/// Reads a signed number, an attribute escape or a colour tag at `position` and moves behind it.
int parseColourNumber(std::string_view text, std::size_t& position);

}  // namespace tuvak::inline screen
