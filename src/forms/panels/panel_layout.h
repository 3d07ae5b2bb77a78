#pragma once

#include <string_view>

#include "runtime/geometry.h"
#include "screen/attribute.h"
#include "screen/screen_state.h"

// The measures that the reading and the drawing of a panel share. All are tenths of a pixel.

namespace tuvak::inline panels {

inline constexpr CellAttribute kTitleColour = 31;
inline constexpr CellAttribute kFocusedColour = 31;
inline constexpr CellAttribute kListColour = 240;
inline constexpr CellAttribute kButtonFace = 128;
inline constexpr CellAttribute kOutputColour = 240;
inline constexpr int kMinimumListField = 160;
inline constexpr int kArrowButton = 160;
inline constexpr int kGroupIndent = 40;
inline constexpr int kItemCaptionIndent = 180;
inline constexpr int kSmallestItemPitch = 140;
inline constexpr int kRadioGlyph = 12;  ///< pixels
inline constexpr int kCheckGlyph = 13;

/// The cell of the panel's window.
const CellMetrics& cell();
/// Texts stand in whole cells there.
[[nodiscard]] bool onTextScreen();
/// On the text screen, where texts stand in whole cells, a control takes whole cells too.
Rect onCells(Rect area);
/// The room inside a frame: two pixels in, or on the text screen the cells under the frame.
Rect insideFrame(Rect area);
/// A colour without a scheme of its own takes that of the reference.
CellAttribute withScheme(CellAttribute colour, CellAttribute reference);
int textWidth(std::string_view text, CellAttribute colour);

}  // namespace tuvak::inline panels
