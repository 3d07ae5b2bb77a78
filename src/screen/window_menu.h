#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/geometry.h"
#include "screen/keys.h"

/// A program's own menu bar, which takes the place of the toolbar, and its pop-up menus.
namespace tuvak::inline screen {

/// One line of a definition: text, then optionally "~" and a hint, and after commas an action, a key name and a
/// picture.
struct MenuItemLine {
    std::string text;
    std::string hint;
    std::string action;
    KeyCode key = key::kNone;
    std::string pictureFile;
};
/// Nothing when the key name is unknown.
[[nodiscard]] std::optional<MenuItemLine> parseMenuItemLine(std::string_view line);

/// Reads a definition up to a line that starts with "$" or to the end of the lines, and shows it as the menu bar.
/// Two blanks of indent make one level. A bad line raises error 191 and gives false.
[[nodiscard]] bool parseWindowMenuDefinition(const std::function<std::optional<std::string>()>& nextLine);

/// Puts the standard menu and toolbar back.
void removeWindowMenu();
/// Shows the menu that was defined last again.
void reinstallWindowMenu();
[[nodiscard]] bool hasWindowMenu();

enum class MenuItemState { Enabled, Greyed, Disabled };
/// Changes the first item with this action, compared without case; every top-level item for an empty one.
void enableWindowMenuItem(std::string_view action, MenuItemState state);

/// `.waitwinmenu`: waits until an item is chosen (or its key is pressed), and carries it out. Items that run a
/// statement keep the wait going. Returns the key that ended it, which is 0 for an item that only set `$grdmen`,
/// and Esc while the main window is minimised.
KeyCode waitWindowMenu();

struct PopupItem {
    std::string text;  ///< "&" marks its access key
    std::string hint;
    bool separator = false;
    bool enabled = true;
};

/// Shows a pop-up menu at a point of the screen; the number of the chosen item from 1, or 0. Without a display the
/// answer is read as keys: Up, Down, Enter and Esc.
int showPopupMenu(std::span<const PopupItem> items, Point position);

/// Carries out the item chosen last, if any; the poll calls this. A key of the item becomes the pending event.
void runMenuItemAction();

}  // namespace tuvak::inline screen
