#pragma once

#include <optional>

#include "menus/menu.h"
#include "menus/menu_grid.h"
#include "screen/screen_state.h"

namespace tuvak::inline menus {

/// The picture of a list menu on the screen.
class ListView {
public:
    ListView(const MenuRequest& request, MenuSource& source);

    MenuEntry entry(int index) const;
    /// In lower case; 0 for an entry without one.
    KeyCode hotKeyOf(int index) const;
    /// The text that a search is compared with.
    std::string searchableText(int index) const;

    const MenuColours& colours() const { return colours_; }
    int cellWidth() const { return cell_.width; }
    int rowHeight() const { return rowHeight_; }
    int marginCells() const { return style_.margins ? 1 : 0; }
    /// Of the entries, in cells.
    std::vector<int> widths() const;

    /// Puts the entries at a corner of the screen, and not into the current window.
    void useCorner(Point corner) { corner_ = corner; }

    Rect area(const MenuGrid& grid) const;
    Rect entryArea(const MenuGrid& grid, int index) const;
    Point baseLine(Rect area) const { return {area.top + cell_.ascent(), area.left}; }
    [[nodiscard]] std::optional<int> entryAt(const MenuGrid& grid, Point position) const;

    /// Draws the page; of the current entry, so many characters are shown as found by the search.
    void draw(const MenuGrid& grid, std::size_t found) const;

private:
    /// The offset of the hot key in an entry's shown text.
    [[nodiscard]] std::optional<std::size_t> hotKeyOffset(std::string_view shown) const;
    std::string faceOf(int index, bool current, std::size_t found) const;
    void drawIndicator(const MenuGrid& grid) const;

    const MenuStyle& style_;
    const char delimiter_;
    MenuSource& source_;
    const MenuColours colours_;
    const CellMetrics cell_;
    const int rowHeight_;
    std::size_t searchColumn_ = std::string::npos;  ///< the fewest blanks that an entry starts with
    std::optional<Point> corner_;
};

}  // namespace tuvak::inline menus
