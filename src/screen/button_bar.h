#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "screen/keys.h"

namespace tuvak::inline screen {

enum class ButtonKind { Plain = 0, HotArea = 1, Push = 2, Tab = 3, Separator = 4, Picture = 7 };

struct ButtonBarItem {
    Rect area;  ///< on the screen
    ButtonKind kind = ButtonKind::Plain;
    std::string hint;
    std::string action;  ///< handed to `InputClient::runButtonAction`
    KeyCode hotKey = key::kNone;
};

/// A group of buttons that a program drew. Its owner draws the faces; the frames and the mouse are served here.
struct ButtonBar {
    std::string name;
    std::vector<ButtonBarItem> items;
    Rect area;
    bool active = true;
    bool hitTest = true;
    std::optional<std::size_t> currentItem;  ///< the tab that is raised
    int textWindow = -1;                     ///< the bar's own window, if it has one
};

constexpr std::size_t kMaxButtonBars = 30;

/// The bars of the process. Whoever removes one calls `forgetButtonHover`.
std::vector<ButtonBar>& buttonBars();
void forgetButtonHover();

enum class ButtonLook { Pressed, Released, Hovered };
/// Draws an item's frame. For a tab only `Pressed` draws, and makes it the bar's current item.
void drawButtonBarItem(ButtonBar& bar, std::size_t item, ButtonLook look);

/// Follows the pointer over the active bars: hover, hint, press, and the action at the release. True when the bars
/// used this reading of the mouse. The poll calls it.
[[nodiscard]] bool buttonBarMouse();

/// Runs the action of the active item with this hot key; false when there is none. The poll calls it.
bool pressButtonByKey(KeyCode code);

}  // namespace tuvak::inline screen
