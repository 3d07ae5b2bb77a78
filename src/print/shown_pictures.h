#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

// Pictures of items on the screen: a line of text carries the same reference as a printed line, and the screen draws
// its picture over the blanks of the field once the line is out (screen/line_pictures.h).

namespace tuvak::inline print {

/// Draws the picture that a reference names, from its top left corner, in cells of the given size; a reference that
/// names no picture of this thread draws nothing.
void drawLinePicture(std::string_view reference, PixelPoint corner, PixelSize cell);

/// The text of a screen form's field of an item that holds a picture: the reference and blanks as wide as the field.
/// Nothing when the item holds none and shows as text.
[[nodiscard]] std::optional<std::string> shownPictureField(const ItemDescriptor& item, RecordView record, int width);

}  // namespace tuvak::inline print
