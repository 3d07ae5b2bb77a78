#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/menu.h"

namespace tuvak::inline runtime {
struct InputSettings;
}  // namespace tuvak::inline runtime

/// A menu bar with drop-down menus nested to any depth.
namespace tuvak::inline menus {

/// One line of the definition: level 0 is the bar, each further level one drop-down deeper.
struct PullDownItem {
    int level = 0;
    std::string text;  ///< with "&" before its hot key, attribute codes, and a hint behind the delimiter
    std::string value;
    KeyCode key = key::kNone;  ///< chooses the item from anywhere in the menu
};

struct PullDownMenu {
    /// What becomes of the windows at the end.
    enum class Kept { Nothing, Bar, Everything };

    std::vector<PullDownItem> items;
    MenuPlace place;  ///< of the bar
    int width = 0;    ///< of the bar in cells; 0 for what its items need
    Kept kept = Kept::Nothing;
    bool clickOutsideLeaves = false;
    /// The item that is current when the menu opens, with the path to it open.
    std::optional<int> preselected;
};

constexpr int kMostPullDownItems = 1999;
constexpr int kMostItemsInOneMenu = 200;

/// An item that begins so is a rule across its menu.
bool isPullDownRule(std::string_view text);

/// Shows the menu and lets the user choose. The outcome's choice counts within the chosen item's own menu, and its
/// text is what the item shows; `chosenItem` tells which item of the definition it was. A submenu opens by itself after
/// the pointer rests for the hover delay of the input settings.
MenuOutcome runPullDownMenu(const PullDownMenu& menu, const MenuColours& colours, const InputSettings& input,
                            std::optional<int>& chosenItem);

/// " Ctrl+A", " F10", " CR": how a menu shows a key that chooses an item. Empty for a key without a name.
std::string keyNameText(KeyCode code);

}  // namespace tuvak::inline menus
