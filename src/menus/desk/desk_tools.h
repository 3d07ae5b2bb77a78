#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "screen/attribute.h"
#include "screen/keys.h"

// What the desk tools share: push buttons that a click maps back to, the placing of a tool's window, and the rule
// that only one tool is open at a time. The tools are drawn in text windows, so they work without a display too.

namespace tuvak::inline menus {

/// A push button of a desk tool. `area` is the rectangle on the screen, in tenths of a pixel.
struct DeskButton {
    Rect area;
    std::string label;  ///< in the internal code page
    KeyCode code = key::kNone;
    bool drawn = true;  ///< false for an area such as a grid of days, which draws itself
};

/// The buttons of one tool, which a click is looked up in. No tool has more than `kCapacity`.
class DeskButtons {
public:
    static constexpr std::size_t kCapacity = 100;

    /// Beyond the capacity a button is still drawn but cannot be clicked.
    void add(DeskButton button);
    void clear() { buttons_.clear(); }
    [[nodiscard]] std::span<const DeskButton> all() const { return buttons_; }
    /// The index of the button under a point of the screen.
    [[nodiscard]] std::optional<std::size_t> at(Point point) const;

private:
    std::vector<DeskButton> buttons_;
};

enum class ButtonLook { Raised, Pressed };

/// Clears the button's area, writes its label centred and, where pixels are drawn, gives it a 3-D border.
void drawDeskButton(const DeskButton& button, CellAttribute attribute, ButtonLook look = ButtonLook::Raised);

/// What a tool's wait ended with: a key typed below 512, a clicked button, or a press beside every button.
struct DeskInput {
    KeyCode key = key::kNone;
    std::optional<std::size_t> button;
    Point pressedAt;  ///< where the mouse button went down
    bool outside = false;
};

/// Waits for a key or a click. A clicked button is drawn pressed until the mouse button is let go.
DeskInput readDeskInput(const DeskButtons& buttons, CellAttribute attribute);

/// The tool's colours, foreground and background, in a colour set: a set below zero counts by its absolute value, and
/// 0 names none.
CellAttribute deskAttribute(int colourSet, CellAttribute colours);

/// The corner for a tool's window of a size: the wished one, moved back where the window would leave the screen.
Point placeDeskTool(Point wished, Size size);

/// Marks a tool as open for its lifetime, unless another one (a keyboard that stays open, say) is: then `opened()` is
/// false.
class [[nodiscard]] DeskToolClaim {
public:
    DeskToolClaim();
    ~DeskToolClaim();
    DeskToolClaim(const DeskToolClaim&) = delete;
    DeskToolClaim& operator=(const DeskToolClaim&) = delete;
    [[nodiscard]] bool opened() const { return opened_; }

private:
    bool opened_ = false;
};

/// Opens a framed window for a tool whose inside has this many cells, at a corner; false when no window is free.
[[nodiscard]] bool openDeskWindow(Point corner, CellSize inside, CellAttribute attribute, std::string_view title = {});
/// The size of such a window with its frame and shadow, for placing it.
Size deskWindowSize(CellSize inside);
/// The corner of a cell inside the current window, counted from 0.
Point deskCell(CellPoint cell);
/// The rectangle of cells inside the current window.
Rect deskCells(CellPoint corner, CellSize size);

/// yes/no/Esc question: "a", "n" or 27 for a button, any key below 512 typed, 0 when another tool is open. A press
/// beside every button also gives 27.
KeyCode askYesNoEsc(Point corner, int colourSet, std::string_view title);

}  // namespace tuvak::inline menus
