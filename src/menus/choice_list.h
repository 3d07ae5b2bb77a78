#pragma once

#include "menus/menu.h"

/// The choice list: the entries of a source in rows of a framed window that scrolls, with a search by typed letters
/// that knows the Czech letter CH, a filter by a searched text, and marks.
namespace tuvak::inline menus {

/// Shows the list as a menu in a window of its own; `drop` moves it that far below the requested corner. The outcome's
/// choice counts from 1, and is 0 after Esc, a click outside the window or the right button.
MenuOutcome showChoiceList(const MenuRequest& request, MenuSource& source, int drop = 0);

/// Compares a typed text with the start of an entry by Czech sort order, CH being one letter between H and I:
/// negative, 0 when the entry begins with the text, or positive.
int compareChoiceKey(std::string_view typed, std::string_view entry);

}  // namespace tuvak::inline menus
