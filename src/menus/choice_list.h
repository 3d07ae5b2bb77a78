#pragma once

#include "menus/menu.h"

/// The choice list: the entries of a source in rows of a framed window that scrolls, with a search by typed letters
/// that knows the Czech letter CH, a filter by a searched text, and marks.
namespace tuvak::inline menus {

/// What a list is shown for. Only a menu and the selection from a table choose an entry: the other kinds report the
/// entry that was current when the list ended, whatever the key, and leave the rest to their caller.
enum class ChoiceMode {
    General = 0,
    Marking = 1,  ///< entries that can carry a mark are marked even when the style does not say so
    /// The entries of a pop-up menu drawn on the screen, where "&" marks the hot key; nothing is marked or searched.
    PopupItems = 2,
    TableSelection = 3,
    FromFirstRow = 10,  ///< the first page begins with the current entry
    Panel = 11,         ///< as many rows as asked for; an empty list is shown too
    FixedMarking = 12,  ///< as `Marking`, with as many rows as asked for; Tab ends the list
    Menu = 20,
};

/// Shows the list in a window of its own; `drop` moves it that far below the requested corner. The outcome's choice
/// counts from 1. In a menu it is 0 after Esc, a click outside the window or the right button.
MenuOutcome showChoiceList(const MenuRequest& request, MenuSource& source, int drop = 0,
                           ChoiceMode mode = ChoiceMode::Menu);

/// Draws the rows of a panel's list as the list shows them, from its first entry, into an area of the current text
/// window, and reads no key: what stands in the panel while the list is not run.
void drawChoiceListRows(const MenuRequest& request, MenuSource& source, Rect area);

/// Compares a typed text with the start of an entry by Czech sort order, CH being one letter between H and I:
/// negative, 0 when the entry begins with the text, or positive.
int compareChoiceKey(std::string_view typed, std::string_view entry);

}  // namespace tuvak::inline menus
