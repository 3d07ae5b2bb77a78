#pragma once

#include <string_view>

#include "forms/grid/grid_state.h"

// The columns of a grid as the table gives them, before any layout file: one for each item, one for each further
// element of an array, and four for the record trailer.

namespace tuvak::inline forms {

/// The characters that a cell of the item shows; `empty` is a cleared record of its table.
int displayLengthOf(const ItemDescriptor& item, RecordView empty);

/// The heading of a column of its own: the item name with a capital first letter, and the element behind it.
std::string defaultColumnTitle(std::string_view itemName, int arrayIndex);

/// The width of a column in tenths: its characters and a margin of one, at least its heading, at most the window
/// less five characters.
std::int32_t defaultColumnWidth(const GridState& grid, const GridColumn& column, int cellWidth);

/// Replaces the grid's columns by those of its table, all visible.
void buildDefaultColumns(GridState& grid, int cellWidth);

/// What the column information calls the item's type; empty for a type that it does not name.
std::string_view columnTypeName(ItemType type);

}  // namespace tuvak::inline forms
