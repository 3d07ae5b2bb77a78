#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/options.h"

// The looks of windows and menus, written as a number or as two-letter codes parted by "|". Each reader takes what it
// has read off the front of `text`, with a closing full stop. A bad list gives nothing and is not reported.

namespace tuvak::inline interp {

/// The flags of a window. Sides: "ho" 1, "do" 2, "le" 4, "pr" 8, "up" all four; "sh" 0x10 a shadow; frames: "r2" 0x20,
/// "r1" 0x40, "ro" 0x60, "rw" 0x80; "wi" 0x100, "w1" 0x400, "w2" 0x800. A number is 100 times the frame (plus 10 for a
/// shadow) and the sides.
[[nodiscard]] std::optional<std::uint16_t> lookupTwoLetterCode(std::string_view& text);

/// The codes of a menu: those before "do" stand for themselves, the others set the window and the edges.
enum class MenuOption : OptionCode {
    Hides = optionCode("mx"),                  ///< a choice hides the menu
    Closes = optionCode("dp"),                 ///< a choice closes the menu
    FirstCharacterHotKeys = optionCode("dv"),  ///< the first character is the hot key
    HotKeys = optionCode("ku"),                ///< 1 the first capital, 2 the first character is the hot key
    OneColumn = optionCode("et"),              ///< the columns are not split
    Marking = optionCode("ct"),                ///< lines can be marked
    KeepsMarks = optionCode("mi"),             ///< marks are kept
    Search = optionCode("sn"),                 ///< typing searches
    NoMargins = optionCode("tk"),              ///< no margins
    EnterMarks = optionCode("cy"),             ///< Enter marks
    Wraps = optionCode("lz"),                  ///< moves wrap round
    AnyKeyEnds = optionCode("pr"),             ///< any key ends the menu
    EndsAtTop = optionCode("do"),              ///< ends beyond the top
    EndsAtBottom = optionCode("vl"),           ///< ends beyond the bottom
    EndsAtLeft = optionCode("vp"),             ///< ends beyond the left edge
    EndsAtRight = optionCode("r0"),            ///< ends beyond the right edge
    BarFrame = optionCode("r1"),               ///< a frame of bars
    SingleFrame = optionCode("r2"),            ///< a single frame
    DoubleFrame = optionCode("rw"),            ///< a double frame
    FramedSides = optionCode("sh"),            ///< a frame on all sides
    Shadow = optionCode("w1"),                 ///< a shadow
    PanelSides = optionCode("w2"),             ///< the frame of a panel
    RimmedSides = optionCode("rm"),            ///< the frame of a panel too
    RowSpacing = optionCode("nu"),             ///< rows between the lines
};

/// What the codes of a menu set.
struct MenuOptions {
    static constexpr std::string_view kCodes = "mhmxdpdvkuhxpmn1etctmiefpvsntkcylzprnadovlvpr0ror1r2rwshw1w2rmnu";

    /// A move beyond such an edge ends the menu.
    struct Edges {
        bool top = false;     ///< "do"
        bool bottom = false;  ///< "vl"
        bool left = false;    ///< "vp"
        bool right = false;   ///< "r0"
    };

    std::uint8_t windowFlags = 0;  ///< from "r1", "r2", "rw", "sh" and "w1"
    Edges endingEdges;
    std::int8_t rowSpacing = 0;  ///< "nu"
    /// The codes before "do", which stand for themselves; `value` reads them.
    Options<MenuOption> codes{kCodes};

    /// The value of one of those codes, kept in a byte.
    int value(MenuOption option) const;
};

/// Whether frames are drawn as lines of characters, or as the panels of the graphic modes.
enum class FrameDrawing { Lines, Panels };

[[nodiscard]] std::optional<MenuOptions> parseSettingsOptions(std::string_view& text,
                                                              FrameDrawing drawing = FrameDrawing::Lines);

}  // namespace tuvak::inline interp
