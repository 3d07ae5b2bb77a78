#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The looks of windows and menus, written as a number or as two-letter codes parted by "|". Each reader takes what it
// has read off the front of `text`, with a closing full stop. A bad list gives nothing and is not reported.

namespace tuvak::inline interp {

/// The flags of a window. Sides: "ho" 1, "do" 2, "le" 4, "pr" 8, "up" all four; "sh" 0x10 a shadow; frames: "r2" 0x20,
/// "r1" 0x40, "ro" 0x60, "rw" 0x80; "wi" 0x100, "w1" 0x400, "w2" 0x800. A number is 100 times the frame (plus 10 for a
/// shadow) and the sides.
[[nodiscard]] std::optional<std::uint16_t> lookupTwoLetterCode(std::string_view& text);

/// What the codes of a menu set. The first 19 bytes hold the values of the first 19 codes.
struct MenuOptionBytes {
    static constexpr std::string_view kCodes = "mhmxdpdvkuhxpmn1etctmiefpvsntkcylzprnadovlvpr0ror1r2rwshw1w2rmnu";
    static constexpr std::size_t kFrame = 0;     ///< window flags, from "r1", "r2", "rw", "sh" and "w1"
    static constexpr std::size_t kPlacing = 19;  ///< "do" 1, "vl" 2, "vp" 4, "r0" 8
    static constexpr std::size_t kPanel = 20;    ///< "w2" 4, "rm" 8
    static constexpr std::size_t kNumber = 21;   ///< the value of "nu"

    std::array<std::uint8_t, 22> bytes{};

    /// The value of one of the first 19 codes.
    int value(std::string_view code) const;
};

/// Whether frames are drawn as lines of characters, or as the panels of the graphic modes.
enum class FrameDrawing { Lines, Panels };

[[nodiscard]] std::optional<MenuOptionBytes> parseSettingsOptions(std::string_view& text,
                                                                  FrameDrawing drawing = FrameDrawing::Lines);

}  // namespace tuvak::inline interp
