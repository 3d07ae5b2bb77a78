#pragma once

#include "menus/menu.h"

/// The list browser: rows of fields under a header of column titles, sorted by a column that a click on its title
/// chooses, narrowed by a searched text, and moved through by keys, typed letters and the mouse.
namespace tuvak::inline menus {

/// Parts the fields of a row.
constexpr char kFieldSeparator = '\x14';

/// The first entry of the source holds the titles; a title that begins with a small letter makes a column of
/// numbers, shown right-aligned and with the capital. The outcome's choice counts the rows from 1, and its text is
/// the chosen row's fields parted by kFieldSeparator.
MenuOutcome showListBrowser(const MenuRequest& request, const MenuSource& source);

}  // namespace tuvak::inline menus
