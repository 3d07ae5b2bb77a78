#pragma once

#include <array>
#include <string>

#include "menus/menu.h"

/// The list browser: rows of fields under a header of column titles, sorted by a column that a click on its title
/// chooses, narrowed by a searched text, and moved through by keys, typed letters and the mouse.
namespace tuvak::inline menus {

/// Parts the fields of a row.
constexpr char kFieldSeparator = '\x14';

/// What a program prepares for the next list: the texts shown in the window's message line while Alt, Ctrl, Shift or
/// no modifier is held, and the pop-up menu of Ctrl+F10 and the right button, its items parted by "|" (one that begins
/// with "!" cannot be chosen while several rows are marked). The next list takes them over and empties them.
struct ListBrowserTexts {
    enum Modifier { Alt, Control, Shift, None, kModifiers };
    std::array<std::string, kModifiers> status;
    std::string popup;
};
ListBrowserTexts& pendingListBrowserTexts();

/// What Enter in a list leaves for the next one: its sort column (from 1, negative for a descending order, 0 for none)
/// and its top row (from 1).
struct ListBrowserMemory {
    int sortColumn = 0;
    int top = 1;
};

/// A choice n from the pop-up menu ends the list with this key + n.
constexpr KeyCode kPopupChoiceKeys = 1000;

/// The first entry of the source holds the titles; a title that begins with a small letter makes a column of
/// numbers, shown right-aligned and with the capital. The outcome's choice counts the rows from 1, and its text is
/// the chosen row's fields parted by kFieldSeparator. With marking in the style several rows can be marked (the outcome
/// counts them); a choice from the pop-up menu gives the count as its row.
MenuOutcome showListBrowser(const MenuRequest& request, const MenuSource& source);

/// Draws the list as `showListBrowser` opens it, and returns at once without a choice; the window stays as the
/// request's ending says.
void drawListBrowser(const MenuRequest& request, const MenuSource& source);

}  // namespace tuvak::inline menus
