/*
 * A single palette of compile-time constants for the drawing code; the viewport, for one, paints a
 * scroll bar's thumb in kOutline, and in kSoftText while it is dragged.
 */
#pragma once

#include <cstdint>

namespace tuvak::host {

/// 0x00RRGGBB.
using Colour = std::uint32_t;

/// The colours of everything that the display draws itself.
namespace theme {
constexpr Colour kBar = 0xF3F4F6;
constexpr Colour kSurface = 0xFFFFFF;
constexpr Colour kRule = 0xD3D7DE;
constexpr Colour kOutline = 0xAEB4BF;
constexpr Colour kText = 0x1F2530;
constexpr Colour kSoftText = 0x667085;
constexpr Colour kGreyedText = 0xA6ACB8;
// Red is 0x25, green 0x63 and blue 0xC9; the top byte stays zero.
constexpr Colour kAccent = 0x2563C9;
constexpr Colour kAccentLight = 0x4C86E3;
constexpr Colour kAccentDark = 0x1B4A99;
constexpr Colour kHover = 0xE0E9F8;
constexpr Colour kPressed = 0xC6D7F3;
constexpr Colour kAmber = 0xF0B232;
constexpr Colour kRed = 0xCF3B35;
constexpr Colour kGreen = 0x2E9A5B;
constexpr Colour kTooltip = 0xFFFFE1;
constexpr Colour kBackdrop = 0x1A1D23;
constexpr Colour kBlack = 0x000000;
}  // namespace theme

}  // namespace tuvak::host
