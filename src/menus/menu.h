#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/menu_source.h"
#include "runtime/geometry.h"
#include "screen/attribute.h"
#include "screen/keys.h"

namespace tuvak::inline menus {

struct MenuStyle {
    enum class Ending { Stay, Hide, Close };  ///< what becomes of the menu's window
    enum class HotKeys { None, FirstCharacter, FirstCapital };
    /// A move beyond such an edge ends the menu.
    struct Edges {
        bool top = false;
        bool bottom = false;
        bool left = false;
        bool right = false;
    };

    unsigned windowFlags = 0;  ///< see `window_flag`
    Ending ending = Ending::Stay;
    HotKeys hotKeys = HotKeys::None;
    Edges endingEdges;
    bool splitsColumns = true;  ///< in a menu read off the screen, blanks part the entries of a row
    bool marking = false;
    bool keepsMarks = false;
    bool enterMarks = false;
    bool search = false;
    bool margins = true;
    bool wraps = false;
    bool anyKeyEnds = false;
    int rowSpacing = 0;  ///< pixels, where fonts are free
};

/// The style of the system's own menus: a double frame with a shadow, gone afterwards.
MenuStyle systemMenuStyle();

/// A style written as a number of bits, or as two-letter codes; nothing when a code is unknown.
[[nodiscard]] std::optional<MenuStyle> parseMenuStyle(std::string_view text);

/// Which of the keys that a menu has no use for end it. Any other value names the one key that does.
namespace end_key {
constexpr int kAny = 0;
constexpr int kProgramKeys = 1000;
constexpr int kOtherThanProgramKeys = 1001;
constexpr int kAnyToo = 1002;
}  // namespace end_key

/// An attribute of 0 is derived from the screen's own colours.
struct MenuColours {
    int endKey = end_key::kAny;
    CellAttribute normal = 0;
    CellAttribute frame = 0;
    CellAttribute current = 0;
    CellAttribute hotKey = 0;
    CellAttribute inactive = 0;

    MenuColours completed() const;
};

/// Where a menu's window goes: at a corner, or aligned in an area (the screen, when that is empty).
struct MenuPlace {
    enum class Align { Corner, Centre, FarEdge };
    Point corner;
    Align vertical = Align::Centre;
    Align horizontal = Align::Centre;
    Rect area;

    Point cornerFor(Size size) const;
};

/// How a menu ended. What only some kinds of menu tell is optional.
struct MenuOutcome {
    int choice = 0;  ///< from 1; 0 for none
    KeyCode key = key::kNone;
    std::string text;  ///< of the chosen entry, its hidden part included
    int placeInPage = 0;
    int row = -1;
    int column = -1;
    std::optional<bool> byRightButton;
    std::optional<bool> byMouse;  ///< the entry was chosen with a click
    std::optional<bool> onSeparator;
    std::optional<int> markCount;
    std::optional<std::string> searchText;
    /// In a list that sorts its rows, the chosen row's place in the order shown, from 1.
    std::optional<int> position;
    /// In a list that marks several rows: the choices of those marked.
    std::vector<int> marked;
    /// The entry that was current when the list ended, chosen or not, from 1.
    std::optional<int> current;
};

/// Hands an outcome to the program: $filerr, $exstat, $stav, $mnu and the rest.
void publishMenuOutcome(const MenuOutcome& outcome);

struct MenuRequest {
    MenuStyle style;
    MenuColours colours;
    MenuPlace place;
    int rows = 0;     ///< in view; 0 for as many as are needed and fit
    int width = 0;    ///< in cells; 0 for what the entries need
    int columns = 1;  ///< 0 for as many as fit
    int preselected = 1;
    /// A list that sorts its rows takes the preselected entry as the source gives it, wherever the order puts it; else
    /// it is a place in that order.
    bool preselectsEntry = false;
    /// Where a list that scrolls shows the preselected entry at first: in this row, from 1; 0 where it likes.
    int preselectedRow = 0;
    int windowId = 0;
    char delimiter = kMenuDelimiter;
    /// Called whenever the menu is about to end, while it is still on the screen; true goes on with it.
    std::function<bool(const MenuOutcome&)> goesOn;
};

/// Shows entries in a grid in a window of their own, and lets the user choose. Sets no variables.
MenuOutcome showMenu(const MenuRequest& request, MenuSource& source);

/// A menu of what a rectangle of the screen shows already; only the highlight moves. The request gives the corner,
/// the rows and the width.
MenuOutcome showScreenMenu(const MenuRequest& request);

/// The plain pop-up menu: one column, "&" before a hot key. Its row and column are reported in tenths of a pixel.
MenuOutcome textMenu(const MenuSource& source, const MenuPlace& place, const MenuColours& colours);

}  // namespace tuvak::inline menus
