#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "graphics/picture.h"
#include "runtime/geometry.h"

// A picture may stand in a line of text as the printing floor's reference to it: the bytes 2 '{' 'S', its numbers
// and '}'. On the screen it takes no cell; the field's own blanks behind it give it room, and it is drawn over them
// once the line is out.

namespace tuvak::inline screen {

/// Draws the picture of a reference with its top left corner at a pixel of the screen; `cell` is the size of a cell
/// of the line, in which the reference measures the picture. Filled in by the printing floor.
using LinePictureDrawer = std::function<void(std::string_view reference, PixelPoint corner, PixelSize cell)>;
LinePictureDrawer& linePictureDrawer();

/// The length of the reference at the start of a text, or 0 when none stands there or nothing draws one.
std::size_t linePictureLength(std::u16string_view text);
std::size_t linePictureLength(std::string_view text);

/// The text without its references, for a file that takes the screen's output.
std::string withoutLinePictures(std::string_view text);

}  // namespace tuvak::inline screen
